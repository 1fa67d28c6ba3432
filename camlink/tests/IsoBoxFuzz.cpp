// libFuzzer target: any bytes as an ISO base media movie. The reader answers for every input,
// reads only within the data, and a date it finds is a real one.
#include <cstdint>
#include <cstdlib>

#include "camlink/IsoBoxes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto date = camlink::readIsoMovieDate(std::span(data, size));
    if (date && (date->year < 1970 || date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31))
        std::abort();
    return 0;
}
