// libFuzzer target: any bytes as the start of a WAVE or AVI file that runs on with zeros to
// 3 GiB, as a damaged movie does, read at offsets as a file on the card is. The reader asks
// only for bytes within the file and stops within its budget of reads and bytes; a date
// written into the bytes themselves reads back.
#include <cstdint>
#include <vector>

#include "camlink/Dates.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
#include "camlink/tests/FuzzCheck.h"
#include "camlink/tests/ZeroPaddedFile.h"

namespace {

using camlink::test::check;

constexpr std::uint64_t kFileSize = 3ull << 30;

// Reads the file within its bounds and budget.
void checkWalk(std::span<const std::uint8_t> start, bool (*walk)(std::uint64_t, const camlink::ReadAt&)) {
    camlink::test::ZeroPaddedFile file(start, kFileSize);
    (void)walk(file.size(), file.reader());
    check(!file.askedOutside() && file.reads() <= camlink::kRiffWalk.steps && file.bytes() <= camlink::kRiffWalk.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace camlink;
    const std::span<const std::uint8_t> bytes(data, size);

    checkWalk(bytes, [](std::uint64_t length, const ReadAt& read) { return readRiffDate(length, read).has_value(); });
    checkWalk(bytes, [](std::uint64_t length, const ReadAt& read) { return riffDateWritable(length, read); });

    (void)mediaDate(bytes);
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    test::ZeroPaddedFile asIs(bytes, size);
    const bool writable = riffDateWritable(size, asIs.reader());
    check(writeRiffDate(copy, test::kFuzzDate) == writable);
    if (writable) check(readRiffDate(copy) == test::kFuzzDate);
    return 0;
}
