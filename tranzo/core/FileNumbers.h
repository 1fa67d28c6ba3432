#pragma once
// The running file numbers. The stored value is always the number of the last file saved;
// windowed and silent mode count apart, under their own keys.
#include <cstdint>

#include "platform/registry/Registry.h"

namespace tranzo {

enum class Mode { Windowed, Silent };

// The running number of one mode for a run that steps it file by file. Every read and every
// store goes to the settings store, so that a number stored meanwhile by another process is
// seen; only the key is looked up once, when it exists.
class FileNumberStore {
public:
    explicit FileNumberStore(Mode mode) : mode_(mode) {}

    // The number the next saved file gets. 1 when nothing (or no DWORD) is stored. A stored
    // 4294967295 gives 1 in windowed mode and 0 (the plain wrap-around) in silent mode.
    std::uint32_t next();
    // Stores `used` as the number of the last file saved, after a file has been moved into
    // place under it (next(), or a later one when that one's name was taken). The file stays
    // saved when this fails; the number then simply repeats.
    [[nodiscard]] bool commit(std::uint32_t used);

private:
    Mode mode_;
    platform::RegKey key_;  // open for writing once the key has been found or made
};

// The same for a single read or store.
std::uint32_t nextFileNumber(Mode mode);
[[nodiscard]] bool commitFileNumber(Mode mode, std::uint32_t used);

}  // namespace tranzo
