#include "platform/process/Process.h"

#include "platform/process/CommandLine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

extern char** environ;

namespace platform {
namespace {

// The program and its arguments, with an unquoted program path allowed to contain blanks:
// longer and longer runs of leading words are tried, up to the first double quote.
std::vector<std::string> programAndArguments(std::string_view line) {
    std::vector<std::string> words = splitCommandLine(line);
    if (words.empty() || isApplicationFile(words.front())) return words;
    constexpr std::string_view blanks = " \t";
    const std::size_t start = line.find_first_not_of(blanks);
    const std::size_t quote = std::min(line.find('"'), line.size());
    std::size_t end = std::min(line.find_first_of(blanks, start), line.size());
    for (std::size_t next; (next = line.find_first_not_of(blanks, end)) != std::string_view::npos;) {
        end = std::min(line.find_first_of(blanks, next), line.size());
        if (end > quote) break;
        std::string candidate(line.substr(start, end - start));
        if (isApplicationFile(candidate)) {
            std::vector<std::string> found{std::move(candidate)};
            for (std::string& word : splitCommandLine(line.substr(end))) found.push_back(std::move(word));
            return found;
        }
    }
    return words;
}

}  // namespace

bool isApplicationFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

StartResult startProcess(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return {-1, EINVAL};
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Ignored signals and the mask survive exec; what this process set up for itself (an
    // ignored SIGPIPE, signals blocked for the event loop) must not reach the program.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    StartResult result;
    result.error = ::posix_spawnp(&result.pid, args.front(), &actions, &attributes, args.data(), environ);
    if (result.error != 0) result.pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

StartResult startProcess(std::string_view commandLine) {
    return startProcess(programAndArguments(commandLine));
}

StartResult openWithDesktop(const std::string& target) {
    if (target.empty()) return {-1, EINVAL};
    return startProcess(std::vector<std::string>{"xdg-open", target});
}

}  // namespace platform
