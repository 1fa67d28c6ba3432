/*
 * Decides whether this process may start: it takes the instance mutex, then checks the display.
 * The mutex comes first, so a second start can reach the running instance even where it couldn't
 * open a display itself.
 */
#include "ui/qt/WindowedStart.h"

#include <cstdio>

#include "platform/instance/InstanceChannel.h"
#include "ui/qt/DisplayProbe.h"

namespace ui::qt {

std::optional<platform::NamedMutex> startWindowed(const WindowedStartInfo& info, int& exitCode) {
    // Failure is the default; the two places that succeed set 0.
    exitCode = 1;
    platform::NamedMutex mutex = platform::NamedMutex::acquire(info.mutexName);
    if (mutex.state() == platform::NamedMutex::State::Failed) {
        std::fprintf(stderr, "%s: cannot take the single-instance lock in the runtime folder\n", info.program.c_str());
        return std::nullopt;
    }
    if (mutex.alreadyExists()) {
        // The title must match the running instance's, because the request is addressed by it.
        if (platform::sendToInstance(info.title, platform::InstanceRequest::Show)) {
            exitCode = 0;
        } else {
            std::fprintf(stderr, "%s: '%s' is running already, but its window cannot be reached\n",
                         info.program.c_str(), info.title.c_str());
        }
        return std::nullopt;
    }
    if (const platform::DisplayProbe display = prepareDisplay(); !display.usable) {
        std::fprintf(stderr, "%s: %s; %s\n", info.program.c_str(), display.problem.c_str(), info.noDisplayHint.c_str());
        return std::nullopt;
    }
    exitCode = 0;
    return mutex;
}

}  // namespace ui::qt
