/*
 * Turns SIGINT and SIGTERM into reads from a signalfd. The constructor blocks both and opens the
 * descriptor, watch() hands it to a reactor, and the destructor removes that watch before closing
 * it.
 */
#include "platform/reactor/QuitSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {
namespace {

sigset_t quitSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

QuitSignals::QuitSignals() {
    const sigset_t set = quitSet();
    // A signal left unblocked would take its default action and end the process instead of waiting
    // in the descriptor.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

QuitSignals::~QuitSignals() {
    if (reactor_) reactor_->unwatch(watch_);
    if (fd_ >= 0) ::close(fd_);
}

bool QuitSignals::watch(Reactor& reactor, std::function<void()> onQuit) {
    if (fd_ < 0 || reactor_) return false;
    watch_ = reactor.watch(fd_, Reactor::Readable, [this, onQuit = std::move(onQuit)](unsigned) {
        signalfd_siginfo info{};
        // Reads until empty, since epoll reports the descriptor again while a signal is unread.
        while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        onQuit();
    });
    if (watch_ != 0) reactor_ = &reactor;
    return watch_ != 0;
}

}  // namespace platform
