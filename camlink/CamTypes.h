#pragma once
// Records, handles and result codes shared by the camera link and EXIF libraries and
// their callers. The layouts follow the libraries' own: field order, widths and meanings.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "camlink/Memory.h"

namespace camlink {

// An open connection to a camera; kNoHandle while none is open.
enum class CamHandle : std::uintptr_t {};
inline constexpr CamHandle kNoHandle{};

// Every camera link result is 32 bits wide with the code in the low 16 bits.
using CamResult = std::uint32_t;
constexpr std::uint16_t codeOf(CamResult result) { return static_cast<std::uint16_t>(result & 0xFFFFu); }
constexpr std::int16_t signedCodeOf(CamResult result) { return static_cast<std::int16_t>(codeOf(result)); }
// A result carrying `code`, given either as the unsigned code or as its signed 16-bit form.
constexpr CamResult camResult(int code) { return static_cast<std::uint16_t>(code); }

// Camera link codes (unsigned 16-bit; the signed form in the comment where callers use it).
namespace code {
inline constexpr std::uint16_t Ok = 0;
inline constexpr std::uint16_t OpenShared = 65356;           // open succeeded; the camera was already open on another handle
inline constexpr std::uint16_t AlreadyTransferred = 64771;   // -765: receive refused, not newer than the comparing date
inline constexpr std::uint16_t NotMakerFormat = 65351;       // -185: the file is not in the maker's format
inline constexpr std::uint16_t StoppedByCamera = 65377;      // -159: the camera ended the transfer
inline constexpr std::uint16_t LinkLost = 65384;             // -152: no connection to the PC (also: unknown handle)
inline constexpr std::uint16_t InternalMemoryFull = 65033;   // -503: send: the camera's memory is full
inline constexpr std::uint16_t CardWriteProtected = 65039;   // -497: send: the card is write-protected
inline constexpr std::uint16_t SendFailed = 65044;           // -492: send: the file could not be stored
inline constexpr std::uint16_t FileUnreadable = 65031;       // -505: the file cannot be read
inline constexpr std::uint16_t NoSuchFile = 65046;           // -490: no file with that number
inline constexpr std::uint16_t BadArgument = 65411;          // -125: a null address or unusable value
inline constexpr std::uint16_t NoCamera = 65426;             // -110: open: no camera on that port
}  // namespace code

// The codes of the file-date operation after which the file's date cannot be had. The library
// tells no more of 65349 (-187), 65354 (-182), 65355 (-181), 65359 (-177) and 65415 (-121).
constexpr bool isFileDateUnreadable(std::uint16_t c) {
    switch (c) {
    case code::FileUnreadable: case code::NoSuchFile: case code::LinkLost:
    case 65349: case 65354: case 65355: case 65359: case 65415:
        return true;
    default:
        return false;
    }
}

// What a received file is: the kind word of DscFileDesc. The library may answer other values
// too; they travel as they are (fileKindOf keeps any 16-bit value).
enum class FileKind : std::uint16_t {
    JpegImage = 1,
    TiffImage = 2,
    Sound = 3,
    JpegWithSound = 4,  // a still image with a sound part
    TiffWithSound = 5,
    Movie = 6,
    Other = 7,
};
constexpr std::uint16_t kindCode(FileKind kind) { return static_cast<std::uint16_t>(kind); }
constexpr FileKind fileKindOf(std::uint16_t code) { return static_cast<FileKind>(code); }

// File numbers are 16 bits wide and start at 1: a camera may hold more files than they reach.
inline constexpr std::uint32_t kLastFileNumber = 0xFFFF;

// Buffer sizes the callers provide.
inline constexpr std::size_t kCameraNameSize = 16;  // DscFileDesc::name on receive, GetFileName
inline constexpr std::size_t kIdSize = 18;          // GetCameraID, GetCardID (17 characters and a zero)
inline constexpr std::size_t kPathBufferSize = 260; // ExtractXIFFromMem name buffers

// Connection parameters of the open operation: kind, port number and two fixed words.
struct CommPortParams {
    std::uint16_t kind = 0;
    std::uint16_t port = 0;
    std::uint16_t fixed[2] = {0, 0};
};

// The 32-bit kind word of the open operation for a connection kind (lowest byte the library's
// kind code, highest byte 1); none for a kind the library does not know.
constexpr std::optional<std::uint32_t> openKindWord(std::uint16_t connectionKind) {
    std::uint32_t kindCode = 0;
    switch (connectionKind) {
    case 2: case 3: kindCode = 3; break;
    case 4: case 5: case 6: kindCode = 4; break;
    case 7: kindCode = 5; break;
    case 8: kindCode = 7; break;
    case 9: kindCode = 8; break;
    case 10: kindCode = 9; break;
    default: return std::nullopt;
    }
    return kindCode | 0x01000000u;
}

// The descriptor of the receive and send operations. Callers zero it before use.
struct DscFileDesc {
    std::uint16_t fileNumber = 0;  // 1-based on receive; 0 on send
    // Receive: the caller's 16-byte buffer, or null, in which case the library points it at
    // its own buffer, valid until the next receive on the connection or its close.
    // Send: the camera path as a zero-terminated text of any length.
    char* name = nullptr;
    MemHandle data = nullptr;      // receive into memory: the caller owns and frees it
    // The bytes of a block in memory; of a made file, its size up to the largest this can hold
    // (DcxtpGetFileSize tells sizes beyond).
    std::uint32_t size = 0;
    std::uint16_t kind = 0;        // a FileKind code
    std::uint16_t makeFile = 0;    // receive: non-zero when written to the temporary folder under `name`
};

// The size field of a descriptor for a file of `size` bytes.
constexpr std::uint32_t descriptorSize(std::uint64_t size) {
    return size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size);
}

// The comparing date of repeat suppression: full year, month 1 to 12, three zero words.
struct ComparingDate {
    std::int32_t second = 0;
    std::int32_t minute = 0;
    std::int32_t hour = 0;
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    std::int32_t reserved[3] = {0, 0, 0};
};

// The calendar-time record of the file-date operation: month 0 to 11, years since 1900.
struct CalendarTime {
    std::int32_t second = 0;
    std::int32_t minute = 0;
    std::int32_t hour = 0;
    std::int32_t dayOfMonth = 0;
    std::int32_t month = 0;
    std::int32_t yearsSince1900 = 0;
    std::int32_t weekday = 0;
    std::int32_t dayOfYear = 0;
    std::int32_t daylight = 0;
};

// The EXIF library's date record.
struct XifDateTime {
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    friend bool operator==(const XifDateTime&, const XifDateTime&) = default;
};

// The seven LAN parameters, in the order the library takes them.
using LanParameters = std::array<std::uint16_t, 7>;

}  // namespace camlink
