#pragma once
// The running file numbers. The stored value is always the number of the last file saved;
// windowed and silent mode count apart, under their own keys.
#include <cstdint>

namespace tranzo {

enum class Mode { Windowed, Silent };

// The number the next saved file gets. 1 when nothing (or no DWORD) is stored. A stored
// 4294967295 gives 1 in windowed mode and 0 (the plain wrap-around) in silent mode.
std::uint32_t nextFileNumber(Mode mode);
// Stores `used` as the number of the last file saved, after a file has been moved into
// place under it (nextFileNumber(), or a later one when that one's name was taken). The file
// stays saved when this fails; the number then simply repeats.
[[nodiscard]] bool commitFileNumber(Mode mode, std::uint32_t used);

}  // namespace tranzo
