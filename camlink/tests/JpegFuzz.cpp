// libFuzzer target: any bytes as a JPEG, alone or with a sound part after it, through the
// marker walk, the APP1 EXIF block, the search for the end marker and the split from the two
// ends. Every part found lies within the data, and a date written reads back.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "camlink/Dates.h"
#include "camlink/Jpeg.h"
#include "camlink/Media.h"
#include "camlink/tests/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace camlink;
    using test::check;
    const std::span<const std::uint8_t> bytes(data, size);

    const MediaLayout layout = mediaLayout(bytes);
    check(layout.size == size && layout.soundAt <= size);
    const std::optional<std::size_t> end = jpegEnd(bytes);
    check(!end || (*end >= 4 && *end <= size));
    if (layout.form == MediaForm::Jpeg) check(end && *end <= layout.soundAt);
    (void)mediaDate(partsOf(bytes, layout));
    (void)readJpegTags(bytes);

    const std::size_t window = std::min<std::size_t>(size / 2, 4096);
    if (const auto told = jpegLayoutFromEnds(bytes.first(window), bytes.last(window), size))
        check(told->form == MediaForm::Jpeg && told->size == size && told->soundAt <= size);

    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (writeJpegTags(copy, {{true, tag::DateTimeOriginal, dateText(test::kFuzzDate)}})) {
        const std::optional<ImageTags> tags = readJpegTags(copy);
        check(tags && tags->original == test::kFuzzDate);
    }
    return 0;
}
