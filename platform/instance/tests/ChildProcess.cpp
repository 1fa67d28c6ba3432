#include "platform/instance/tests/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

ChildProcess::ChildProcess(const Body& body) {
    int reportPipe[2];
    int letGoPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0 || ::pipe2(letGoPipe, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(reportPipe[0]);
        ::close(letGoPipe[1]);
        body(reportPipe[1], letGoPipe[0]);
        ::_exit(0);
    }
    ::close(reportPipe[1]);
    ::close(letGoPipe[0]);
    reportFd_.reset(reportPipe[0]);
    letGoFd_.reset(letGoPipe[1]);
}

ChildProcess::~ChildProcess() {
    kill();
}

std::string ChildProcess::nextLine() {
    std::string line;
    for (;;) {
        pollfd entry{reportFd_.get(), POLLIN, 0};
        char byte;
        if (::poll(&entry, 1, 10'000) != 1 || ::read(reportFd_.get(), &byte, 1) != 1) return {};
        if (byte == '\n') return line;
        line += byte;
    }
}

void ChildProcess::letGo() {
    letGoFd_.reset();
}

void ChildProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    letGo();
}

int ChildProcess::wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void report(int reportFd, std::string_view line) {
    const std::string text = std::string(line) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(reportFd, text.data(), text.size());
}

void waitUntilLetGo(int letGoFd) {
    char byte;
    while (::read(letGoFd, &byte, 1) > 0) {
    }
}

}  // namespace platform::testing
