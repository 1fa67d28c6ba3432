#pragma once
// What the card readers' fuzz targets share: a failed check ends the run as a crash, which
// libFuzzer keeps as an input to replay, and the date they write.
#include <cstdlib>

#include "camlink/CamTypes.h"

namespace camlink::test {

inline void check(bool condition) {
    if (!condition) std::abort();
}

inline constexpr XifDateTime kFuzzDate{2024, 6, 1, 12, 30, 45};

}  // namespace camlink::test
