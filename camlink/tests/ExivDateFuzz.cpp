// libFuzzer target: any bytes as a still image handed to exiv2 for its EXIF date. exiv2 sees
// only the bytes of its containers, up to the cap; whatever it makes of them, the call answers.
#include <cstdint>
#include <cstdlib>

#include "camlink/ExivDates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto date = camlink::exivDate(std::span(data, size), camlink::linkedExivReader);
    if (date && (date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31)) std::abort();
    return 0;
}
