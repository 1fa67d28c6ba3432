#include "tranzo/core/FileNumbers.h"

#include "platform/registry/Registry.h"
#include "tranzo/core/RegistryPaths.h"

namespace tranzo {
namespace {

std::string_view keyOf(Mode mode) { return mode == Mode::Windowed ? kWindowedNumberKey : kSilentNumberKey; }

std::uint32_t nextAfter(Mode mode, const platform::RegValue* stored) {
    const auto* number = stored ? std::get_if<std::uint32_t>(&stored->data) : nullptr;
    if (!number || (mode == Mode::Windowed && *number == UINT32_MAX)) return 1;
    return *number + 1;
}

}  // namespace

std::uint32_t nextFileNumber(Mode mode) {
    platform::RegKey key;
    platform::RegValue stored;
    const bool found =
        platform::RegKey::open(platform::Hive::CurrentUser, keyOf(mode), platform::Access::Read, key) ==
            platform::RegStatus::Ok &&
        key.query(kNumberValue, stored) == platform::RegStatus::Ok;
    return nextAfter(mode, found ? &stored : nullptr);
}

bool commitFileNumber(Mode mode, std::uint32_t used) {
    // Stored once per saved file: through the store's journal, not as a new hive file each time.
    platform::RegKey key;
    return platform::RegKey::create(platform::Hive::CurrentUser, keyOf(mode), key) == platform::RegStatus::Ok &&
           key.setOften(kNumberValue, platform::RegValue{used}) == platform::RegStatus::Ok;
}

}  // namespace tranzo
