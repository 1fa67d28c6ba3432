// pinftpd: the server and its command line, without the toolkit. The window lives in its own
// program, pinftpd-window in the same folder, so that the headless server, --help and
// --version load no toolkit library: without --headless this process becomes that program,
// with the same arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pinftpd/ProgramMain.h"
#include "platform/fs/Paths.h"

namespace {

char** arguments = nullptr;

int runWindowProgram(const char* programName, const pinftpd::ProgramOptions&, const pinftpd::ServerLimits&) {
    const std::string window = platform::programFolder() + "/pinftpd-window";
    ::execv(window.c_str(), arguments);
    std::fprintf(stderr, "%s: the window cannot be started (%s: %s); run 'pinftpd --headless'\n", programName,
                 window.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    arguments = argv;
    return pinftpd::programMain(argc, argv, pinftpd::ServerLimits{}, runWindowProgram);
}
