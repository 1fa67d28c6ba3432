/*
 * Reads the date, maker and model texts of a TIFF structure and writes text tags into one held in
 * memory. Both start from TiffView, which checks the header, parses IFDs into entries and finds
 * where a value lies, spending one budget on everything a view reads. Writing works on a copy: a
 * text goes over its old value where there is room, or is gathered for appendIfd, which adds a new
 * IFD at the end. The Exif IFD is appended before IFD0, because IFD0 may need a pointer to it. The
 * caller's bytes are replaced only at the very end.
 */
#include "camlink/Tiff.h"

#include <algorithm>
#include <cstring>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"

namespace camlink {
namespace {

constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kIfdType = 13;
constexpr std::size_t kMaxText = 256;

struct Entry {
    std::uint16_t id = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    // The entry's last four bytes as a number: an offset for a value longer than four bytes,
    // otherwise the inline value itself, which is found through `at`.
    std::uint32_t value = 0;
    std::size_t at = 0;  // where the 12 bytes of the entry start
};

// Bytes from `at` up to `end`.
struct Range {
    std::size_t at = 0;
    std::size_t end = 0;
    // The ends are exclusive, so neighbours such as 0 to 8 and 8 to 20 do not overlap.
    bool overlaps(const Range& other) const { return at < other.end && other.at < end; }
};

struct Ifd {
    std::vector<Entry> entries;
    // Not followed here; appendIfd carries it over so that later IFDs stay linked.
    std::uint32_t next = 0;
    Range bytes;
    const Entry* find(std::uint16_t id) const {
        for (const Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

// An entry to add: its value in the data's byte order, inline when it fits in four bytes.
struct NewEntry {
    std::uint16_t id = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> value;
};

// Bytes of one value of the type, 0 for a type not listed.
std::size_t typeSize(std::uint16_t type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// The structure, read through `read` within a budget of IFDs and texts: an IFD or text beyond it
// counts as missing. Only the header, the IFDs and the texts are read, wherever they lie.
struct TiffView {
    std::uint64_t size = 0;
    ReadAt read;
    ByteOrder order;
    std::uint32_t firstIfd = 0;
    WalkBudget budget{kTiffWalk};

    static std::optional<TiffView> of(std::uint64_t size, ReadAt read) {
        std::uint8_t header[8];
        if (size < 8 || !read(0, header)) return std::nullopt;
        ByteOrder order;
        if (header[0] == 'I' && header[1] == 'I') order = kLittleEndian;
        else if (header[0] == 'M' && header[1] == 'M') order = kBigEndian;
        else return std::nullopt;
        if (order.get16(header, 2) != 42) return std::nullopt;
        return TiffView{size, std::move(read), order, order.get32(header, 4)};
    }
    static std::optional<TiffView> of(std::span<const std::uint8_t> data) { return of(data.size(), spanReader(data)); }

    std::optional<Ifd> ifdAt(std::uint32_t offset) {
        std::uint8_t countBytes[2];
        // An offset below 8 would point into the header. The sum is made in 64 bits so that an
        // offset near the top of 32 bits cannot wrap past the size check.
        if (offset < 8 || std::uint64_t(offset) + 2 > size || !read(offset, countBytes)) return std::nullopt;
        const std::size_t count = order.get16(countBytes, 0);
        const std::size_t end = std::size_t(offset) + 2 + count * 12;
        // With offset 8 and 2 entries, `end` is 8 + 2 + 24 = 34 and the IFD closes at 38 after its
        // next pointer, so 30 bytes are taken. The budget is asked before the buffer is allocated,
        // which keeps a huge count from costing memory.
        if (end + 4 > size || !budget.take(end + 4 - offset)) return std::nullopt;
        std::vector<std::uint8_t> bytes(end + 4 - offset - 2);
        if (!read(offset + 2, bytes)) return std::nullopt;
        Ifd ifd;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = i * 12;
            // `at` counts from the first entry in the buffer, while the stored position counts
            // from the start of the structure, since the writer changes entries there.
            ifd.entries.push_back({order.get16(bytes, at), order.get16(bytes, at + 2), order.get32(bytes, at + 4),
                                   order.get32(bytes, at + 8), std::size_t(offset) + 2 + at});
        }
        ifd.next = order.get32(bytes, count * 12);
        ifd.bytes = {offset, end + 4};
        return ifd;
    }

    // Where the entry's value lies; none when it reaches outside the data.
    std::optional<std::size_t> valueAt(const Entry& e) const {
        // The 64-bit product cannot overflow: the largest count times 8 still fits.
        std::uint64_t length = std::uint64_t(e.count) * typeSize(e.type);
        if (length <= 4) return e.at + 8;
        if (std::uint64_t(e.value) + length > size) return std::nullopt;
        return e.value;
    }

    std::optional<std::string> text(const Entry* e) {
        if (!e || e->type != kAscii) return std::nullopt;
        auto at = valueAt(*e);
        // A text costs a step but no bytes, as the byte limit covers the IFDs alone.
        if (!at || !budget.take(0)) return std::nullopt;
        // Dates, makers and models are short: the start of a longer text is enough.
        std::string out(std::min<std::size_t>(e->count, kMaxText), '\0');
        if (!read(*at, std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()))) return std::nullopt;
        if (auto zero = out.find('\0'); zero != std::string::npos) out.resize(zero);
        return out;
    }

    std::optional<std::uint32_t> exifPointer(const Ifd& ifd0) const {
        const Entry* e = ifd0.find(tag::ExifIfd);
        if (!e || (e->type != kLong && e->type != kIfdType) || e->count != 1) return std::nullopt;
        return e->value;
    }
};

// These 14 bytes are the least that ifdAt accepts: the IFD at 8 has its count up to 10 and its
// next pointer up to 14.
std::vector<std::uint8_t> newTiff() {
    return {'I', 'I', 42, 0, 8, 0, 0, 0, /* IFD0: no entries */ 0, 0, /* next */ 0, 0, 0, 0};
}

// Appends a copy of `old` with `added` (replacing entries of the same tag), sorted by tag,
// followed by the added values; returns the new IFD's offset.
std::uint32_t appendIfd(std::vector<std::uint8_t>& out, ByteOrder order, const Ifd& old,
                        const std::vector<NewEntry>& added) {
    // TIFF wants IFDs and values at even offsets, hence the padding here and after each value.
    if (out.size() % 2) out.push_back(0);
    struct Item { std::uint16_t id; const Entry* old; const NewEntry* added; };
    std::vector<Item> items;
    for (const NewEntry& n : added) items.push_back({n.id, nullptr, &n});
    for (const Entry& e : old.entries) {
        bool replaced = std::any_of(added.begin(), added.end(), [&](const NewEntry& n) { return n.id == e.id; });
        if (!replaced) items.push_back({e.id, &e, nullptr});
    }
    // Being stable, the sort keeps entries of the same tag in their order, so find still meets the
    // same one first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });

    const std::size_t start = out.size();
    std::size_t valueAt = start + 2 + items.size() * 12 + 4;
    out.resize(valueAt, 0);
    order.put16(out, start, static_cast<std::uint16_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t at = start + 2 + i * 12;
        if (items[i].old) {
            // The 12 bytes come from `out`, not from the parsed entry, so a pointer changed there
            // beforehand is carried along. Offsets in them stay right because the old data does
            // not move.
            std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(items[i].old->at), 12,
                        out.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        const NewEntry& n = *items[i].added;
        order.put16(out, at, n.id);
        order.put16(out, at + 2, n.type);
        order.put32(out, at + 4, n.count);
        // A short value fills the field from its first byte; the rest is already zero from the
        // resize.
        if (n.value.size() <= 4) {
            std::copy(n.value.begin(), n.value.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 8));
        } else {
            // The offset is the end of the data before the value is inserted. With 3 entries and
            // `start` 100, the first long value lands at 100 + 2 + 36 + 4 = 142.
            order.put32(out, at + 8, static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), n.value.begin(), n.value.end());
            if (out.size() % 2) out.push_back(0);
        }
    }
    order.put32(out, start + 2 + items.size() * 12, old.next);
    return static_cast<std::uint32_t>(start);
}

NewEntry textEntry(const TextTag& t) {
    // The count includes the terminating zero, so 19 characters give 20.
    NewEntry n{t.id, kAscii, static_cast<std::uint32_t>(t.text.size() + 1), {}};
    n.value.assign(t.text.begin(), t.text.end());
    n.value.push_back(0);
    return n;
}

NewEntry pointerEntry(ByteOrder order, std::uint32_t offset) {
    NewEntry n{tag::ExifIfd, kLong, 1, std::vector<std::uint8_t>(4)};
    order.put32(n.value, 0, offset);
    return n;
}

}  // namespace

bool isTiff(std::span<const std::uint8_t> tiff) {
    auto view = TiffView::of(tiff);
    return view && view->ifdAt(view->firstIfd).has_value();
}

std::optional<ImageTags> readTiffTags(std::uint64_t size, const ReadAt& read) {
    auto view = TiffView::of(size, read);
    if (!view) return std::nullopt;
    auto ifd0 = view->ifdAt(view->firstIfd);
    if (!ifd0) return std::nullopt;
    ImageTags tags;
    tags.make = view->text(ifd0->find(tag::Make)).value_or("");
    tags.model = view->text(ifd0->find(tag::Model)).value_or("");
    if (auto text = view->text(ifd0->find(tag::DateTime))) tags.dateTime = parseDateText(*text);
    // A missing or unreadable Exif IFD only leaves `original` empty; the tags of IFD0 are still
    // returned.
    if (auto pointer = view->exifPointer(*ifd0))
        if (auto exif = view->ifdAt(*pointer))
            if (auto text = view->text(exif->find(tag::DateTimeOriginal))) tags.original = parseDateText(*text);
    return tags;
}

std::optional<ImageTags> readTiffTags(std::span<const std::uint8_t> tiff) { return readTiffTags(tiff.size(), spanReader(tiff)); }

bool writeTiffTags(std::vector<std::uint8_t>& tiff, const std::vector<TextTag>& tags) {
    std::vector<std::uint8_t> out = tiff.empty() ? newTiff() : tiff;
    auto view = TiffView::of(out);
    if (!view) return false;
    auto ifd0 = view->ifdAt(view->firstIfd);
    if (!ifd0) return false;
    std::optional<Ifd> exif;
    // An Exif pointer that is there but cannot be followed fails the write, as a fresh Exif IFD in
    // its place would drop the tags of the old one.
    if (ifd0->find(tag::ExifIfd)) {
        auto pointer = view->exifPointer(*ifd0);
        if (!pointer || !(exif = view->ifdAt(*pointer))) return false;
    }
    const ByteOrder order = view->order;

    std::vector<NewEntry> add0, addExif;
    // A text is written over its old value only where that leaves the header, the IFDs and the
    // texts written before it alone: in a damaged structure they may overlap.
    std::vector<Range> kept = {{0, 8}, ifd0->bytes};
    if (exif) kept.push_back(exif->bytes);
    // The room of the old value, where the text may go.
    const auto roomOf = [&](const Entry* e, const TextTag& t) -> std::optional<Range> {
        if (!e || e->type != kAscii || e->count < t.text.size() + 1) return std::nullopt;
        const std::optional<std::size_t> at = view->valueAt(*e);
        if (!at) return std::nullopt;
        const Range room{*at, *at + e->count};
        const bool inEntry = e->count <= 4;  // the text lies inside the entry itself
        // An inline value always lies inside its own IFD, which is in `kept`, so the check would
        // refuse every one of them.
        if (!inEntry && std::any_of(kept.begin(), kept.end(), [&](const Range& r) { return r.overlaps(room); }))
            return std::nullopt;
        return room;
    };
    for (const TextTag& t : tags) {
        const Ifd* ifd = t.inExifIfd ? (exif ? &*exif : nullptr) : &*ifd0;
        if (const std::optional<Range> room = roomOf(ifd ? ifd->find(t.id) : nullptr, t)) {
            // From here on, a later text whose room overlaps this one is appended instead.
            kept.push_back(*room);
            const auto at = out.begin() + static_cast<std::ptrdiff_t>(room->at);
            // Clearing the whole room first ends the new text with a zero and leaves nothing of a
            // longer old one.
            std::fill_n(at, room->end - room->at, 0);
            std::copy(t.text.begin(), t.text.end(), at);
        } else {
            (t.inExifIfd ? addExif : add0).push_back(textEntry(t));
        }
    }
    if (!addExif.empty()) {
        std::uint32_t exifAt = appendIfd(out, order, exif ? *exif : Ifd{}, addExif);
        // This changes the old IFD0 entry in `out`, so it must come before IFD0 itself is copied
        // below.
        if (exif) order.put32(out, ifd0->find(tag::ExifIfd)->at + 8, exifAt);
        else add0.push_back(pointerEntry(order, exifAt));
    }
    if (!add0.empty()) {
        // Appending may move the bytes: the new offset is had before they are written to.
        const std::uint32_t ifd0At = appendIfd(out, order, *ifd0, add0);
        order.put32(out, 4, ifd0At);
    }
    tiff = std::move(out);
    return true;
}

}  // namespace camlink
