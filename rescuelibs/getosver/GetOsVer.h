#pragma once
// The operating system's version record, as the wizard's pages ask for it. This platform
// answers as the family whose pages fit it (the USB driver check, the administrator check, no
// new-hardware pages): major 5, minor 0, as long as the kernel is new enough for the suite's
// single-instance locks (3.15, open file description locks). An older kernel answers its own
// version, which the pages treat as not supported.
#include <cstdint>
#include <memory>

namespace rescue {

struct OsVersionInfo {
    std::uint32_t size = sizeof(OsVersionInfo);
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;       // the kernel's version, (major << 16) | (minor << 8) | patch
    std::uint32_t platformId = 0;  // kPlatformLinux
    char text[128] = {};           // the system's pretty name, NUL-terminated UTF-8
};
static_assert(sizeof(OsVersionInfo) == 148);

inline constexpr std::uint32_t kPlatformLinux = 0x10;
inline constexpr unsigned kSupportedMajor = 5, kSupportedMinor = 0;
inline constexpr unsigned kOldestKernelMajor = 3, kOldestKernelMinor = 15;

class IGetOsVer {
public:
    virtual ~IGetOsVer() = default;
    // Fills `info`; 1 when the kernel's version could be read, else 0 with the record zeroed
    // (which the pages treat as not supported).
    virtual int GetWindowsVersion(OsVersionInfo* info) = 0;
};

// The kernel's release from /proc/sys/kernel/osrelease, the text from os-release, both below
// the system root.
std::unique_ptr<IGetOsVer> makeGetOsVer();

}  // namespace rescue
