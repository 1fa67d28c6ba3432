/*
 * Fills a version record from two text files below the system root: the kernel's release decides
 * the numbers and the return value, os-release only the display text. The release is parsed first,
 * and if that fails the call ends with the cleared record. A kernel that is new enough is reported
 * under the fixed supported version, an older one under its own, while `build` carries the real
 * kernel version in both cases.
 */
#include "rescuelibs/getosver/GetOsVer.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "rescuelibs/common/SystemRoot.h"

namespace rescue {
namespace {

struct KernelVersion {
    unsigned major = 0, minor = 0, patch = 0;
};

// "6.1.0-18-amd64" gives 6, 1, 0; a missing patch level counts as 0.
std::optional<KernelVersion> parseRelease(std::string_view text) {
    KernelVersion version;
    // Lets one loop fill the three fields in order. A number that cannot be parsed leaves its
    // field at 0.
    unsigned* parts[] = {&version.major, &version.minor, &version.patch};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, error] = std::from_chars(at, end, *parts[i]);
        if (error != std::errc()) {
            // Major and minor are required, so "garbage" and "6" give nothing, while "6.1-rc1" and
            // "6.1.x" give 6, 1, 0.
            if (i < 2) return std::nullopt;
            break;
        }
        at = next;
        if (i < 2 && (at == end || *at != '.')) {
            if (i == 0) return std::nullopt;
            break;
        }
        ++at;
    }
    return version;
}

// PRETTY_NAME of os-release, unquoted; "Linux" when there is none.
std::string prettyName() {
    // The file in /etc takes precedence. One that lacks the key, or has it empty, passes the
    // search on to the second file.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        const std::optional<std::string> text = readTextFile(systemPath(file));
        if (!text) continue;
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (!line.starts_with("PRETTY_NAME=")) continue;
            line.remove_prefix(12);
            // The size check keeps a value made of one lone quote from being taken as both the
            // opening and the closing one.
            if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
                line = line.substr(1, line.size() - 2);
            if (!line.empty()) return std::string(line);
        }
    }
    return "Linux";
}

// Copies `text` into `out` without splitting a UTF-8 character, always NUL-terminated.
void copyText(std::string_view text, char (&out)[128]) {
    // Leaves one byte for the terminator, so at most 127 are copied. If the first byte left out is
    // a continuation byte (10xxxxxx), the cut lies inside a character and moves back to its start:
    // with three-byte characters, 127 becomes 126.
    std::size_t length = std::min(text.size(), sizeof(out) - 1);
    while (length < text.size() && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

class GetOsVer final : public IGetOsVer {
public:
    int GetWindowsVersion(OsVersionInfo* info) override {
        if (!info) return 0;
        *info = OsVersionInfo{};
        const std::optional<std::string> release = readTextFile(systemPath("/proc/sys/kernel/osrelease"));
        const std::optional<KernelVersion> kernel = release ? parseRelease(*release) : std::nullopt;
        if (!kernel) return 0;
        // The minor number counts only when the majors are equal, so 4.0 passes although 0 is
        // below 15.
        const bool supported = kernel->major > kOldestKernelMajor ||
                               (kernel->major == kOldestKernelMajor && kernel->minor >= kOldestKernelMinor);
        info->major = supported ? kSupportedMajor : kernel->major;
        info->minor = supported ? kSupportedMinor : kernel->minor;
        // Minor and patch have one byte each and are capped at 255, or a large patch level would
        // spill into the minor: 4.19.300 gives 0x0413ff. 3.14.79 gives 0x030e4f.
        info->build = (kernel->major << 16) | (std::min(kernel->minor, 255u) << 8) | std::min(kernel->patch, 255u);
        info->platformId = kPlatformLinux;
        copyText(prettyName(), info->text);
        return 1;
    }
};

}  // namespace

std::unique_ptr<IGetOsVer> makeGetOsVer() { return std::make_unique<GetOsVer>(); }

}  // namespace rescue
