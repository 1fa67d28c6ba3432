// libFuzzer target: any bytes as a TIFF structure (a TIFF image or the EXIF block of a JPEG), in
// either byte order, with IFD pointers that loop, overlap or point past the end. Tags are read
// within the data, and a date written reads back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "camlink/Dates.h"
#include "camlink/Media.h"
#include "camlink/Tiff.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

const camlink::XifDateTime kDate{2024, 6, 1, 12, 30, 45};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace camlink;
    const std::span<const std::uint8_t> bytes(data, size);

    const std::optional<ImageTags> tags = readTiffTags(bytes);
    if (isTiff(bytes)) check(tags.has_value());
    const MediaLayout layout = mediaLayout(bytes);
    check(layout.size == size && layout.soundAt <= size);
    (void)mediaDate(partsOf(bytes, layout));

    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (writeTiffTags(copy, {{true, tag::DateTimeOriginal, dateText(kDate)}, {false, tag::Model, "Fuzz"}})) {
        const std::optional<ImageTags> written = readTiffTags(copy);
        check(written && written->original == kDate);
    }
    return 0;
}
