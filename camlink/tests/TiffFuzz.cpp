// libFuzzer target: any bytes as a TIFF structure (a TIFF image or the EXIF block of a JPEG), in
// either byte order, with IFD pointers that loop, overlap or point past the end. Tags are read
// within the data, and a date written reads back.
#include <cstdint>
#include <vector>

#include "camlink/Dates.h"
#include "camlink/Media.h"
#include "camlink/Tiff.h"
#include "camlink/tests/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace camlink;
    using test::check;
    const std::span<const std::uint8_t> bytes(data, size);

    const std::optional<ImageTags> tags = readTiffTags(bytes);
    if (isTiff(bytes)) check(tags.has_value());
    const MediaLayout layout = mediaLayout(bytes);
    check(layout.size == size && layout.soundAt <= size);
    (void)mediaDate(partsOf(bytes, layout));

    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (writeTiffTags(copy, {{true, tag::DateTimeOriginal, dateText(test::kFuzzDate)}, {false, tag::Model, "Fuzz"}})) {
        const std::optional<ImageTags> written = readTiffTags(copy);
        check(written && written->original == test::kFuzzDate);
    }
    return 0;
}
