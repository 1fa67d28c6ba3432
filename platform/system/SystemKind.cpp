/*
 * Keeps the override in one process-wide atomic, where -1 means none; each ScopedSystemKind swaps
 * its value in and puts the former one back, so they must end in reverse order.
 */
#include "platform/system/SystemKind.h"

#include <atomic>

namespace platform {
namespace {

constexpr int kNoOverride = -1;
std::atomic<int> overridden{kNoOverride};

}  // namespace

SystemKind systemKind() {
    const int kind = overridden.load();
    return kind == kNoOverride ? SystemKind::Other : static_cast<SystemKind>(kind);
}

ScopedSystemKind::ScopedSystemKind(SystemKind kind) : previous_(overridden.exchange(static_cast<int>(kind))) {}

ScopedSystemKind::~ScopedSystemKind() { overridden.store(previous_); }

}  // namespace platform
