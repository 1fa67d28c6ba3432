#include "Modern.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "camlink/RiffChunks.h"

namespace pinovacard {
namespace {

using camlink::riff::append;

void put16(Bytes& b, std::uint16_t v, bool big) {
    b.push_back(std::uint8_t(big ? v >> 8 : v));
    b.push_back(std::uint8_t(big ? v : v >> 8));
}
void put32(Bytes& b, std::uint32_t v, bool big) {
    put16(b, std::uint16_t(big ? v >> 16 : v), big);
    put16(b, std::uint16_t(big ? v : v >> 16), big);
}
void putText(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }

// A TIFF entry: tag, type (1 BYTE, 2 ASCII, 4 LONG) and its value bytes.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    Bytes value;  // ASCII with its zero; LONG values little-endian
};
Entry ascii(std::uint16_t tag, const std::string& text) {
    Bytes value(text.begin(), text.end());
    value.push_back(0);
    return {tag, 2, value};
}
Entry longValue(std::uint16_t tag, std::uint32_t v) {
    Bytes value;
    put32(value, v, false);
    return {tag, 4, value};
}

// Appends an IFD at the end of the little-endian `tiff`, the values too long for an entry
// after it; answers where it starts. Entries come in tag order.
std::uint32_t appendIfd(Bytes& tiff, const std::vector<Entry>& entries) {
    const auto at = static_cast<std::uint32_t>(tiff.size());
    std::uint32_t data = at + 2 + 12 * std::uint32_t(entries.size()) + 4;
    Bytes values;
    put16(tiff, std::uint16_t(entries.size()), false);
    for (const Entry& e : entries) {
        put16(tiff, e.tag, false);
        put16(tiff, e.type, false);
        put32(tiff, e.type == 4 ? std::uint32_t(e.value.size() / 4) : std::uint32_t(e.value.size()), false);
        if (e.value.size() <= 4) {
            Bytes inline4 = e.value;
            inline4.resize(4, 0);
            append(tiff, inline4);
        } else {
            put32(tiff, data + std::uint32_t(values.size()), false);
            append(values, e.value);
            if (values.size() % 2) values.push_back(0);
        }
    }
    put32(tiff, 0, false);  // no next IFD
    append(tiff, values);
    return at;
}

// A little-endian TIFF structure: IFD0 with `ifd0` and, after it, the Exif IFD with the
// shooting date. `header` comes after the first 8 bytes (CR2's marker), before IFD0.
Bytes exifTiff(std::vector<Entry> ifd0, const std::string& date, const Bytes& header = {}) {
    Bytes tiff = {'I', 'I', 42, 0, 0, 0, 0, 0};
    append(tiff, header);
    const auto ifd0At = static_cast<std::uint32_t>(tiff.size());
    for (int i = 0; i < 4; ++i) tiff[4 + i] = std::uint8_t(ifd0At >> (8 * i));
    ifd0.push_back(longValue(0x8769, 0));      // the Exif IFD, patched below
    Bytes first;
    appendIfd(first, ifd0);  // laid out once to learn its length
    const std::uint32_t exifAt = ifd0At + std::uint32_t(first.size());
    ifd0.back() = longValue(0x8769, exifAt);
    appendIfd(tiff, ifd0);
    appendIfd(tiff, {ascii(0x9003, date)});
    return tiff;
}

// An ISO base media box of `type` around `content`; a full box has version and flags first.
Bytes box(const char* type, const Bytes& content) {
    Bytes b;
    put32(b, std::uint32_t(8 + content.size()), true);
    putText(b, type);
    append(b, content);
    return b;
}
Bytes fullBox(const char* type, std::uint8_t version, const Bytes& content) {
    Bytes b = {version, 0, 0, 0};
    append(b, content);
    return box(type, b);
}
Bytes fileType(const char* major, std::initializer_list<const char*> compatible) {
    Bytes b;
    putText(b, major);
    put32(b, 0, true);
    for (const char* brand : compatible) putText(b, brand);
    return box("ftyp", b);
}

}  // namespace

Bytes heicImage(const std::string& date) {
    // Item 1 the picture (its coded data stands in as a few bytes), item 2 its EXIF data: a
    // 4-byte offset to the TIFF header, then the TIFF structure.
    const Bytes picture = {0, 0, 0, 1, 0x26, 0x01};
    Bytes exif;
    put32(exif, 0, true);
    append(exif, exifTiff({ascii(0x010F, "Vexlo"), ascii(0x0110, "Vexlo Pinova Phone")}, date));

    const auto itemInfo = [](std::uint16_t id, const char* type) {
        Bytes b;
        put16(b, id, true);
        put16(b, 0, true);
        putText(b, type);
        b.push_back(0);  // no name
        return fullBox("infe", 2, b);
    };
    Bytes handler(4, 0);
    putText(handler, "pict");
    handler.resize(handler.size() + 13, 0);
    Bytes primary;
    put16(primary, 1, true);
    Bytes infos;
    put16(infos, 2, true);
    append(infos, itemInfo(1, "hvc1"));
    append(infos, itemInfo(2, "Exif"));
    const Bytes ftyp = fileType("heic", {"mif1", "heic"});

    // The locations point into the media data box after the meta box, whose size is known
    // before the offsets are filled in: they are written twice.
    const auto metaWith = [&](std::uint32_t dataAt) {
        Bytes locations = {0x44, 0x00};  // 4-byte offsets and lengths, no base offset
        put16(locations, 2, true);
        const std::uint32_t offsets[2] = {dataAt, dataAt + std::uint32_t(picture.size())};
        const std::uint32_t lengths[2] = {std::uint32_t(picture.size()), std::uint32_t(exif.size())};
        for (std::uint16_t item = 1; item <= 2; ++item) {
            put16(locations, item, true);
            put16(locations, 0, true);  // in this file
            put16(locations, 1, true);  // one extent
            put32(locations, offsets[item - 1], true);
            put32(locations, lengths[item - 1], true);
        }
        Bytes meta = fullBox("hdlr", 0, handler);
        append(meta, fullBox("pitm", 0, primary));
        append(meta, fullBox("iinf", 0, infos));
        append(meta, fullBox("iloc", 0, locations));
        return fullBox("meta", 0, meta);
    };
    const std::size_t metaSize = metaWith(0).size();
    Bytes file = ftyp;
    append(file, metaWith(std::uint32_t(ftyp.size() + metaSize + 8)));
    Bytes data = picture;
    append(data, exif);
    append(file, box("mdat", data));
    return file;
}

Bytes dngImage(const std::string& date) {
    return exifTiff({longValue(0x00FE, 0), ascii(0x010F, "Vexlo"), ascii(0x0110, "Vexlo Pinova Pro"),
                     {0xC612, 1, {1, 4, 0, 0}}},  // DNGVersion 1.4
                    date);
}

Bytes cr2Image(const std::string& date) {
    // "CR", major version 2, minor 0, and where the raw IFD would lie (none here).
    return exifTiff({ascii(0x010F, "Vexlo"), ascii(0x0110, "Pinova Raw Demo")}, date, {'C', 'R', 2, 0, 0, 0, 0, 0});
}

Bytes cr3Image(const std::string& date) {
    // Canon's metadata box inside the movie box: CMT1 the TIFF of IFD0, CMT2 that of the Exif IFD.
    static const std::uint8_t kCanonUuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                                0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
    Bytes ifd0 = {'I', 'I', 42, 0, 8, 0, 0, 0};
    appendIfd(ifd0, {ascii(0x010F, "Vexlo"), ascii(0x0110, "Pinova Raw R Demo")});
    Bytes exif = {'I', 'I', 42, 0, 8, 0, 0, 0};
    appendIfd(exif, {ascii(0x9003, date)});
    Bytes canon(kCanonUuid, kCanonUuid + 16);
    append(canon, box("CMT1", ifd0));
    append(canon, box("CMT2", exif));
    Bytes file = fileType("crx ", {"crx ", "isom"});
    append(file, box("moov", box("uuid", canon)));
    append(file, box("mdat", Bytes(16, 0)));
    return file;
}

Bytes isoMovie(const char* brand, std::optional<std::time_t> created) {
    constexpr std::uint32_t kSince1904 = 2082844800u;  // seconds from 1904 to 1970
    const std::uint32_t time = created ? std::uint32_t(*created + kSince1904) : 0;
    Bytes header;
    put32(header, time, true);  // creation
    put32(header, time, true);  // modification
    put32(header, 1000, true);  // time scale
    put32(header, 0, true);     // duration
    put32(header, 0x00010000, true);  // rate 1.0
    put16(header, 0x0100, true);      // volume 1.0
    header.resize(header.size() + 10, 0);
    for (std::uint32_t m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) put32(header, m, true);
    header.resize(header.size() + 24, 0);
    put32(header, 1, true);  // next track
    Bytes file = fileType(brand, {brand, "mp41"});
    append(file, box("moov", fullBox("mvhd", 0, header)));
    append(file, box("mdat", Bytes(16, 0)));
    return file;
}

Bytes xmpSidecar(const std::string& date) {
    std::string iso = date;  // "YYYY:MM:DD HH:MM:SS" as "YYYY-MM-DDTHH:MM:SS"
    if (iso.size() == 19) iso[4] = iso[7] = '-', iso[10] = 'T';
    const std::string text =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "    xmp:Rating=\"4\" xmp:CreateDate=\"" + iso + "\"/>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>\n";
    return Bytes(text.begin(), text.end());
}

}  // namespace pinovacard
