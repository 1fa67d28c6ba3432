#include "camlink/IsoBoxes.h"

#include <cstring>
#include <ctime>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/WalkBudget.h"

namespace camlink {
namespace {

// Boxes looked at before the reader gives up, and their headers' bytes: a real movie has a few
// dozen at the levels read.
constexpr WalkLimits kIsoWalk{1024, 1024 * 16};
// Seconds from 1904-01-01 to 1970-01-01.
constexpr std::uint64_t kEpoch1904 = 2082844800;

struct Box {
    char type[4];
    std::uint64_t payload;  // where its content starts
    std::uint64_t end;
};

// The box at `at`, within `limit`; none for one that does not fit.
std::optional<Box> boxAt(std::uint64_t at, std::uint64_t limit, const ReadAt& read) {
    std::uint8_t head[16];
    if (limit < at || limit - at < 8 || !read(at, std::span(head, 8))) return std::nullopt;
    Box box{};
    std::memcpy(box.type, head + 4, 4);
    std::uint64_t size = kBigEndian.get32(head, 0);
    box.payload = at + 8;
    if (size == 1) {  // a 64-bit size follows the type
        if (limit - at < 16 || !read(at + 8, std::span(head + 8, 8))) return std::nullopt;
        size = std::uint64_t(kBigEndian.get32(head, 8)) << 32 | kBigEndian.get32(head, 12);
        box.payload = at + 16;
    } else if (size == 0) {  // reaches to the end
        size = limit - at;
    }
    if (size < box.payload - at || size > limit - at) return std::nullopt;
    box.end = at + size;
    return box;
}

// The first box of `type` among the boxes from `from` to `limit`.
std::optional<Box> findBox(const char* type, std::uint64_t from, std::uint64_t limit, const ReadAt& read,
                           WalkBudget& budget) {
    for (std::uint64_t at = from; at < limit && budget.take(16);) {
        const std::optional<Box> box = boxAt(at, limit, read);
        if (!box) return std::nullopt;
        if (std::memcmp(box->type, type, 4) == 0) return box;
        at = box->end;
    }
    return std::nullopt;
}

std::optional<XifDateTime> localDate(std::uint64_t seconds1904) {
    if (seconds1904 <= kEpoch1904) return std::nullopt;  // zero, or before 1970: not set
    const std::uint64_t unixTime = seconds1904 - kEpoch1904;
    if (unixTime > std::uint64_t(253402300799)) return std::nullopt;  // after 9999
    return fromFileTime(static_cast<std::time_t>(unixTime));
}

}  // namespace

std::optional<XifDateTime> readIsoMovieDate(std::uint64_t size, const ReadAt& read) {
    WalkBudget budget(kIsoWalk);
    const std::optional<Box> movie = findBox("moov", 0, size, read, budget);
    if (!movie) return std::nullopt;
    const std::optional<Box> header = findBox("mvhd", movie->payload, movie->end, read, budget);
    if (!header) return std::nullopt;
    // Version and flags, then the creation time: 32 bits in version 0, 64 in version 1.
    std::uint8_t fields[12];
    if (header->end - header->payload < 8 || !read(header->payload, std::span(fields, 8))) return std::nullopt;
    if (fields[0] == 0) return localDate(kBigEndian.get32(fields, 4));
    if (fields[0] != 1 || header->end - header->payload < 12 || !read(header->payload, std::span(fields, 12)))
        return std::nullopt;
    return localDate(std::uint64_t(kBigEndian.get32(fields, 4)) << 32 | kBigEndian.get32(fields, 8));
}

std::optional<XifDateTime> readIsoMovieDate(std::span<const std::uint8_t> data) {
    return readIsoMovieDate(data.size(), spanReader(data));
}

}  // namespace camlink
