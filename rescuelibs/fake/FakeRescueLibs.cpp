/*
 * Picks the scripted answer for a call: a queued result first, then the operation's default, then
 * the caller's fallback.
 */
#include "rescuelibs/fake/FakeRescueLibs.h"

namespace rescue::fake {

int Script::call(const std::string& operation, int fallback) {
    calls.push_back(operation);
    auto& queued = queued_[operation];
    if (!queued.empty()) {
        const int result = queued.front();
        queued.pop_front();
        return result;
    }
    const auto found = defaults_.find(operation);
    return found == defaults_.end() ? fallback : found->second;
}

}  // namespace rescue::fake
