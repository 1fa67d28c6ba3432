#pragma once
// Starting other programs: a viewer, an application the user linked, the desktop's handler.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct [[nodiscard]] StartResult {
    pid_t pid = -1;  // the started process; the caller reaps it (waitpid) or ignores SIGCHLD
    int error = 0;   // errno value of the failure, 0 on success
    bool ok() const { return error == 0; }
};

// A regular file (or a link to one) that the caller may execute.
bool isApplicationFile(const std::string& path);

// Starts argv[0] with the arguments argv. A program name with a '/' is that file; a bare name
// is looked up in PATH. The child inherits the environment, the working folder and the
// standard input, output and error, but no other descriptor, and starts with default signal
// handling and an empty signal mask. Failure to execute the program is reported here.
StartResult startProcess(const std::vector<std::string>& argv);

// Starts a command line split by splitCommandLine. As on the platform the stored command
// lines come from, an unquoted program path may contain blanks: when the first word is not an
// application file, the shortest longer run of words that is one names the program
// ("/opt/My Viewer/view /pics" starts "/opt/My Viewer/view" with "/pics").
StartResult startProcess(std::string_view commandLine);

// Opens a folder, file or address with the desktop's handler: xdg-open with `target` as its
// single argument, never through a shell.
StartResult openWithDesktop(const std::string& target);

}  // namespace platform
