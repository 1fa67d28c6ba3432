#pragma once
// The running file numbers. The stored value is always the number of the last file saved;
// windowed and silent mode count apart, under their own keys.
#include <cstdint>
#include <optional>

#include "platform/registry/Registry.h"

namespace tranzo {

enum class Mode { Windowed, Silent };

// The running number of one mode for a run that steps it file by file; the key is looked up
// once, when it exists.
//
// A store of the settings takes a lock and an append: a run stores not each number but a few
// ahead of the one it used, and uses those without storing again, and without reading the
// store again. So every number a run uses is covered by the stored value before (or, as
// always, right after) its file is in place, and a run that is killed leaves a gap, never a
// number to be used again. Whoever reads the store meanwhile sees the numbers ahead as used;
// a number stored meanwhile by another process (or a key removed) is seen once those are used
// up, at the next read. When the run's store goes, it gives back what it did not use: the
// stored value becomes the number of the last file saved, unless another process stored
// another one meanwhile.
class FileNumberStore {
public:
    // `ahead` numbers are stored at a time (1: each number as it is used).
    explicit FileNumberStore(Mode mode, std::uint32_t ahead = 16) : mode_(mode), ahead_(ahead < 1 ? 1 : ahead) {}
    ~FileNumberStore();
    FileNumberStore(const FileNumberStore&) = delete;
    FileNumberStore& operator=(const FileNumberStore&) = delete;

    // The number the next saved file gets. 1 when nothing (or no DWORD) is stored. A stored
    // 4294967295 gives 1 in windowed mode and 0 (the plain wrap-around) in silent mode.
    std::uint32_t next();
    // Records `used` as the number of the last file saved, after a file has been moved into
    // place under it (next(), or a later one when that one's name was taken). The file stays
    // saved when this fails; the number then simply repeats.
    [[nodiscard]] bool commit(std::uint32_t used);

private:
    Mode mode_;
    std::uint32_t ahead_;
    platform::RegKey key_;  // open for writing once the key has been found or made
    std::optional<std::uint32_t> reserved_;  // the value this run stored, a few ahead of `used_`
    std::uint32_t used_ = 0;                 // the last number committed
    bool holdsReserve_ = false;              // the last next() found `reserved_` stored
};

// The same for a single read or store.
std::uint32_t nextFileNumber(Mode mode);
[[nodiscard]] bool commitFileNumber(Mode mode, std::uint32_t used);

}  // namespace tranzo
