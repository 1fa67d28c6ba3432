/*
 * Builds small media files byte by byte for the tests, with sizes and offsets computed from the
 * content. The TIFF builder lays out one IFD after another and patches the pointers once it knows
 * where each landed; its result can go into the APP1 segment that the JPEG builder writes. The
 * WAVE and AVI builders nest chunks from the inside out, so each size is known when its header is
 * written, and the ISO movie builder does the same with boxes. Other tests rely on the exact
 * layout, for instance on the end marker being a JPEG's last two bytes.
 */
#include "camlink/tests/TestFiles.h"

#include <algorithm>
#include <cstring>

#include "camlink/ByteOrder.h"
#include "camlink/RiffChunks.h"

namespace camlink::test {
namespace {

using riff::append;
using riff::chunk;
using riff::list;

// Both overwrite bytes at an offset and append nothing, so callers make room first. `be` picks
// big-endian order.
void put16(Bytes& b, std::size_t at, std::uint16_t v, bool be) { ByteOrder{be}.put16(b, at, v); }
void put32(Bytes& b, std::size_t at, std::uint32_t v, bool be) { ByteOrder{be}.put32(b, at, v); }

Bytes text0(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// One IFD entry before it is laid out. A value of one to four bytes goes into the entry itself;
// with an empty value, `inlineValue` is written there as a 32-bit number.
struct Entry {
    std::uint16_t id, type;
    std::uint32_t count;
    Bytes value;            // more than four bytes: stored after the IFD
    std::uint32_t inlineValue = 0;
};

// Lays out one IFD at the end of `out`; returns its offset. The caller patches `next`.
std::uint32_t layIfd(Bytes& out, const std::vector<Entry>& entries, bool be, std::size_t& nextAt) {
    std::uint32_t at = static_cast<std::uint32_t>(out.size());
    // Two bytes of entry count, twelve per entry and four for the next pointer come before the
    // long values. One entry at offset 26 puts its value at 26 + 2 + 12 + 4 = 44.
    std::size_t values = at + 2 + entries.size() * 12 + 4;
    out.resize(values, 0);
    put16(out, at, static_cast<std::uint16_t>(entries.size()), be);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::size_t e = at + 2 + i * 12;
        put16(out, e, entries[i].id, be);
        put16(out, e + 2, entries[i].type, be);
        put32(out, e + 4, entries[i].count, be);
        if (entries[i].value.size() > 4) {
            // The offset must be taken before the insert, while the end of `out` is still where
            // the value will start. The pad byte afterwards keeps later offsets even, as TIFF
            // asks.
            put32(out, e + 8, static_cast<std::uint32_t>(out.size()), be);
            out.insert(out.end(), entries[i].value.begin(), entries[i].value.end());
            if (out.size() % 2) out.push_back(0);
        } else if (!entries[i].value.empty()) {
            std::memcpy(out.data() + e + 8, entries[i].value.data(), entries[i].value.size());
        } else {
            put32(out, e + 8, entries[i].inlineValue, be);
        }
    }
    // The four bytes here are still zero, which ends the chain of IFDs unless the caller writes an
    // offset.
    nextAt = at + 2 + entries.size() * 12;
    return at;
}

// Type 2 is ASCII, whose count includes the NUL: a text of three characters still fits into its
// entry, one of four is stored after the IFD.
std::vector<Entry> asciiEntries(const std::vector<AsciiTag>& tags) {
    std::vector<Entry> out;
    for (const AsciiTag& t : tags) out.push_back({t.id, 2, static_cast<std::uint32_t>(t.text.size() + 1), text0(t.text)});
    return out;
}

}  // namespace

Bytes tiffBlock(bool be, const std::vector<AsciiTag>& ifd0Tags, const std::vector<AsciiTag>& exifTags,
                const Bytes& thumbnail, std::size_t imageBytes) {
    Bytes out = {std::uint8_t(be ? 'M' : 'I'), std::uint8_t(be ? 'M' : 'I'), 0, 0, 0, 0, 0, 0};
    put16(out, 2, 42, be);
    out.resize(out.size() + imageBytes, 0x5A);
    std::vector<Entry> ifd0 = asciiEntries(ifd0Tags);
    // The Exif pointer goes in last with value 0, since the Exif IFD has no offset yet. Being last
    // makes its slot easy to find again.
    if (!exifTags.empty()) ifd0.push_back({0x8769, 4, 1, {}, 0});
    std::size_t next0 = 0;
    std::uint32_t ifd0At = layIfd(out, ifd0, be, next0);
    put32(out, 4, ifd0At, be);
    if (!exifTags.empty()) {
        std::size_t nextExif = 0;
        std::uint32_t exifAt = layIfd(out, asciiEntries(exifTags), be, nextExif);
        // Patches the value field, eight bytes into the last entry. With IFD0 at 8 and the pointer
        // as its one entry, that is 8 + 2 + 0 + 8 = 18.
        put32(out, ifd0At + 2 + (ifd0.size() - 1) * 12 + 8, exifAt, be);
    }
    if (!thumbnail.empty()) {
        // The thumbnail is laid before IFD1, so that the IFD's entries can be built with its
        // offset. IFD0's next pointer then links IFD1 in.
        std::uint32_t thumbAt = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), thumbnail.begin(), thumbnail.end());
        if (out.size() % 2) out.push_back(0);
        std::size_t next1 = 0;
        std::uint32_t ifd1At = layIfd(out, {{0x0201, 4, 1, {}, thumbAt}, {0x0202, 4, 1, {}, std::uint32_t(thumbnail.size())}},
                                      be, next1);
        put32(out, next0, ifd1At, be);
    }
    return out;
}

Bytes jpeg(const Bytes& tiff, bool jfif) {
    Bytes out = {0xFF, 0xD8};
    if (jfif) {
        Bytes app0 = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
        out.insert(out.end(), app0.begin(), app0.end());
    }
    if (!tiff.empty()) {
        // A segment's length counts its own two bytes, the six of the Exif id and the TIFF data:
        // 64 bytes of TIFF give 72. The field has 16 bits, so `tiff` may hold at most 65527 bytes.
        std::size_t length = 2 + 6 + tiff.size();
        Bytes app1 = {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
        out.insert(out.end(), app1.begin(), app1.end());
        out.insert(out.end(), tiff.begin(), tiff.end());
    }
    Bytes rest = {0xFF, 0xDB, 0x00, 0x04, 0x00, 0x01,                        // a (short) table segment
                  0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,  // start of scan
                  0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0x78,              // data, a stuffed byte, a restart
                  0xFF, 0xD9};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes wave(const std::optional<std::string>& date) {
    // Little-endian PCM, one channel, 8000 samples a second, 16000 bytes a second, two bytes a
    // sample, 16 bits. The six data bytes below are thus three samples.
    Bytes fmt = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    Bytes chunks = chunk("fmt ", fmt);
    append(chunks, chunk("data", {0, 0, 0x10, 0x20, 0xF0, 0xE0}));
    if (date) append(chunks, list("INFO", chunk("ICRD", text0(*date))));
    return riff::form("WAVE", chunks);
}

Bytes avi(const std::optional<std::string>& date) {
    Bytes header = chunk("avih", Bytes(56, 0));
    // The date must join the header before the list is made, since list() takes its size from the
    // content.
    if (date) append(header, chunk("IDIT", text0(*date)));
    Bytes chunks = list("hdrl", header);
    append(chunks, list("movi", chunk("00dc", {1, 2, 3, 4})));
    append(chunks, chunk("idx1", Bytes(16, 0)));
    return riff::form("AVI ", chunks);
}

Bytes isoMovie(const char* brand, std::uint64_t created, int version) {
    // Unlike the function of the same name above, this one appends, and in big-endian order, as
    // ISO boxes need. It keeps the low 32 bits of `v`.
    const auto put32 = [](Bytes& b, std::uint64_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(std::uint8_t(v >> shift));
    };
    const auto box = [&](const char* type, const Bytes& content) {
        Bytes b;
        // A box's size counts its own eight bytes of size and type.
        put32(b, 8 + content.size());
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), content.begin(), content.end());
        return b;
    };
    Bytes header = {std::uint8_t(version), 0, 0, 0};
    // Version 1 stores the time in 64 bits, high half first; version 0 has room for 32.
    if (version == 1) {
        put32(header, created >> 32);
        put32(header, created);
    } else {
        put32(header, created);
    }
    header.resize(header.size() + 96, 0);  // the rest of the header: time scale, duration, ...
    Bytes file;
    if (brand) {
        Bytes type(brand, brand + 4);
        type.resize(8, 0);  // minor version 0
        file = box("ftyp", type);
    }
    // The `udta` box comes first, so a reader has to step over it to reach the header. With a
    // brand, `mvhd` starts at 16 + 8 + 12 = 36.
    const Bytes movie = box("moov", concat(box("udta", Bytes(4, 0)), box("mvhd", header)));
    return concat(concat(file, movie), box("mdat", Bytes(32, 0x47)));
}

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    append(out, b);
    return out;
}

Bytes withHead(std::string_view head, std::size_t size) {
    Bytes bytes(head.begin(), head.end());
    // A head longer than `size` is kept whole.
    bytes.resize(std::max(size, bytes.size()), 0);
    return bytes;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    platform::testing::writeText(path, std::string(bytes.begin(), bytes.end()));
}

Bytes readFile(const std::string& path) {
    const std::string text = platform::testing::readText(path);
    return Bytes(text.begin(), text.end());
}

}  // namespace camlink::test
