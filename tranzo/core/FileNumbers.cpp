/*
 * Keeps the last used number of each mode as a DWORD under the current user and derives the next
 * one by adding 1. next() only reads, so it repeats its answer until commit() has stored a number;
 * the free functions do the same through a store that lives for one call.
 */
#include "tranzo/core/FileNumbers.h"

#include "tranzo/core/RegistryPaths.h"

namespace tranzo {
namespace {

using platform::RegKey;
using platform::RegStatus;

std::string_view keyOf(Mode mode) { return mode == Mode::Windowed ? kWindowedNumberKey : kSilentNumberKey; }

std::uint32_t nextAfter(Mode mode, const platform::RegValue* stored) {
    const auto* number = stored ? std::get_if<std::uint32_t>(&stored->data) : nullptr;
    if (!number || (mode == Mode::Windowed && *number == UINT32_MAX)) return 1;
    return *number + 1;
}

}  // namespace

std::uint32_t FileNumberStore::next() {
    platform::RegValue stored;
    // Opened for writing although this only reads, because commit() reuses the same key_. A
    // missing key is not created here, and the next call looks for it again.
    const bool found = (key_.isOpen() || RegKey::open(platform::Hive::CurrentUser, keyOf(mode_),
                                                      platform::Access::Write, key_) == RegStatus::Ok) &&
                       key_.query(kNumberValue, stored) == RegStatus::Ok;
    return nextAfter(mode_, found ? &stored : nullptr);
}

bool FileNumberStore::commit(std::uint32_t used) {
    // Stored once per saved file: through the store's journal, not as a new hive file each time.
    const platform::RegValue value{used};
    if (key_.isOpen()) {
        const RegStatus status = key_.setOften(kNumberValue, value);
        // Only NotFound leads on to making the key; other failures are answered directly.
        if (status != RegStatus::NotFound) return status == RegStatus::Ok;
    }
    // No key yet, or removed meanwhile: made afresh.
    return RegKey::create(platform::Hive::CurrentUser, keyOf(mode_), key_) == RegStatus::Ok &&
           key_.setOften(kNumberValue, value) == RegStatus::Ok;
}

std::uint32_t nextFileNumber(Mode mode) { return FileNumberStore(mode).next(); }

bool commitFileNumber(Mode mode, std::uint32_t used) { return FileNumberStore(mode).commit(used); }

}  // namespace tranzo
