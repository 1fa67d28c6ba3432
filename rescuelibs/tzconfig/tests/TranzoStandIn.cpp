// Stands in for Tranzo's window in tests: takes Tranzo's windowed mutex, listens on its
// instance channel, and on "close" writes back the skip-saved-images setting it read at start,
// as Tranzo saves all its settings when it ends. With STANDIN_DEAF=<ms> it ignores "close"
// and ends by itself after that many milliseconds; with STANDIN_FAIL set it ends at once
// without running; with STANDIN_SLOW=<ms> it opens its channel that long after taking the mutex.
// Left alone, it ends after a minute.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "platform/reactor/Reactor.h"
#include "tranzo/core/Settings.h"
#include "tranzo/core/Strings.h"
#include "tranzo/core/TranzoApp.h"

int main() {
    if (std::getenv("STANDIN_FAIL")) return 1;
    platform::NamedMutex mutex = platform::NamedMutex::acquire(tranzo::kWindowedMutex);
    if (!mutex.held()) return 1005;
    tranzo::SettingsStore store(".", tranzo::defaultSaveFolderPath());
    const int remembered = store.loadAll().save.duplicateRead;
    if (const char* slow = std::getenv("STANDIN_SLOW")) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(slow)));
    const char* deafFor = std::getenv("STANDIN_DEAF");
    const bool deaf = deafFor != nullptr;
    platform::Reactor reactor;
    if (deaf) reactor.startTimer(std::chrono::milliseconds(std::atoi(deafFor)), false, [&] { reactor.stop(0); });
    // A test that failed before closing it must not leave it running (holding the test's output).
    reactor.startTimer(std::chrono::seconds(60), false, [&] { reactor.stop(2); });
    const auto channel = platform::InstanceChannel::listen(
        reactor, mutex, tranzo::loadString(tranzo::kIdsWindowTitle), [&](platform::InstanceRequest request) {
            if (request != platform::InstanceRequest::Close || deaf) return;
            reactor.stop(store.setDuplicateRead(remembered) ? 0 : 1);
        });
    if (!channel) return 1;
    return reactor.run();
}
