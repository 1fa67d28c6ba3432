#pragma once
// PNG, JPEG and the other formats of the toolkit's image reader, for CPicDec.
#include "picdec/PicDec.h"

namespace picdec {

std::optional<Pixels> readWithQt(std::span<const std::uint8_t> file);
// Makes every CPicDec of the process use readWithQt for files that are no bitmaps.
inline void useQtReader() { setForeignReader(&readWithQt); }

}  // namespace picdec
