#include "platform/instance/InstancePaths.h"

#include "platform/fs/Paths.h"

#include <sys/un.h>

#include <climits>
#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

std::string safeFileName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7f) c = '_';
    }
    return safe;
}

// 64-bit FNV-1a: stable across runs and builds, which is all a file name needs.
std::string hashedName(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("#") + text;
}

// <runtime folder>/<name><suffix>, with the name hashed when the file name or the whole
// path would exceed the limits; empty when even that does not fit.
std::string runtimeFile(std::string_view name, std::string_view suffix, std::size_t maxPathBytes) {
    const std::string folder = runtimeFolder();
    if (folder.empty()) return {};
    const auto fits = [&](const std::string& fileName) {
        return fileName.size() <= NAME_MAX && folder.size() + 1 + fileName.size() <= maxPathBytes;
    };
    std::string fileName = safeFileName(name) + std::string(suffix);
    if (!fits(fileName)) fileName = hashedName(name) + std::string(suffix);
    if (!fits(fileName)) return {};
    return folder + "/" + fileName;
}

}  // namespace

std::string mutexLockPath(std::string_view name) { return runtimeFile(name, ".lock", PATH_MAX - 1); }

std::string instanceSocketPath(std::string_view title) {
    return runtimeFile(title, ".sock", sizeof(sockaddr_un::sun_path) - 1);
}

}  // namespace platform
