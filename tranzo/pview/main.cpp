// pview: Tranzo's default viewer. Hands every folder or file it is given to the desktop's
// handler (xdg-open, one start per target, no shell) and waits for those starts to end.
#include "platform/process/Process.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Exit statuses, as the manual page lists them.
constexpr int kOpened = 0;
constexpr int kNotOpened = 1;   // xdg-open answered a failure for at least one target
constexpr int kBadUsage = 2;
constexpr int kNoOpener = 3;    // xdg-open could not be started

constexpr const char* kUsage =
    "Usage: pview [--] FOLDER|FILE...\n"
    "Opens each folder or file with the desktop's default application (xdg-open).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 everything was handed over, 1 the desktop could not open a target,\n"
    "2 bad usage, 3 xdg-open is missing or cannot be started.\n";

int usageError(const char* message) {
    std::fprintf(stderr, "pview: %s\nTry 'pview --help' for more information.\n", message);
    return kBadUsage;
}

// xdg-open takes a word beginning with '-' for an option of its own.
std::string asTarget(std::string_view argument) {
    return argument.front() == '-' ? "./" + std::string(argument) : std::string(argument);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> targets;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--help") {
            std::fputs(kUsage, stdout);
            return kOpened;
        } else if (!optionsEnded && argument == "--version") {
            std::printf("pview %s\n", PINOVA_VERSION);
            return kOpened;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return usageError(("unknown option '" + std::string(argument) + "'").c_str());
        } else if (argument.empty()) {
            return usageError("an empty name cannot be opened");
        } else {
            targets.push_back(asTarget(argument));
        }
    }
    if (targets.empty()) return usageError("nothing to open: name a folder or a file");

    // Every target is started before any is waited for: some handlers stay until the
    // application they started closes.
    std::vector<std::pair<std::string, pid_t>> started;
    for (const std::string& target : targets) {
        const platform::StartResult start = platform::openWithDesktop(target);
        if (!start.ok()) {
            std::fprintf(stderr, "pview: cannot start xdg-open to open %s: %s%s\n", target.c_str(),
                         std::strerror(start.error), start.error == ENOENT ? " (install xdg-utils)" : "");
            for (const auto& [_, pid] : started) ::waitpid(pid, nullptr, 0);
            return kNoOpener;
        }
        started.emplace_back(target, start.pid);
    }

    int code = kOpened;
    for (const auto& [target, pid] : started) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "pview: the desktop could not open %s (xdg-open %s %d)\n", target.c_str(),
                         WIFEXITED(status) ? "ended with status" : "was stopped by signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            code = kNotOpened;
        }
    }
    return code;
}
