#pragma once
// A forked copy of the test process for tests that need a second live process: it runs a
// body, reports lines to the parent through a pipe and ends with _exit, never returning
// into the test framework.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/UniqueFd.h"

namespace platform::testing {

class ChildProcess {
public:
    // `body` writes lines with report(); waitUntilLetGo() returns once the parent calls letGo().
    using Body = std::function<void(int reportFd, int letGoFd)>;
    explicit ChildProcess(const Body& body);
    ~ChildProcess();  // kills a child that still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child reported; empty when it reports nothing for 10 seconds or ends.
    std::string nextLine();
    void letGo();
    void kill();
    // Exit status of the child (waits for it); -1 when it did not exit normally.
    int wait();

private:
    pid_t pid_ = -1;
    UniqueFd reportFd_;
    UniqueFd letGoFd_;
};

void report(int reportFd, std::string_view line);
void waitUntilLetGo(int letGoFd);

}  // namespace platform::testing
