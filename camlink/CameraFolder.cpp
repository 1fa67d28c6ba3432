/*
 * Finds the folder that stands in for a camera and derives an id for the card in it. The lookup
 * tries the environment, the registry entry for the port, the one for the LAN address and last the
 * mounted volumes; a source without an existing folder yields nothing, and the next one is asked.
 * Nothing is cached, so each call sees the present mounts and settings.
 */
#include "camlink/CameraFolder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "camlink/CameraOffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/MountTable.h"
#include "platform/registry/Registry.h"
#include "platform/text/Ascii.h"

namespace camlink {
namespace {

namespace fs = std::filesystem;

bool holdsDcim(const std::string& root) {
    std::error_code error;
    // A root that cannot be read leaves the iterator at its end and the answer false, with no
    // exception.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (isDcimName(it->path().filename().string()) && it->is_directory(error)) return true;
    }
    return false;
}

std::optional<std::string> mountedCard(const SystemSources& sources) {
    // Only mounts backed by a device path are searched, which passes over the likes of proc and
    // tmpfs; the first match in table order wins.
    for (const platform::MountEntry& mount : platform::readMountTable(sources.mountTable))
        if (mount.source.rfind("/dev/", 0) == 0 && holdsDcim(mount.mountPoint)) return mount.mountPoint;
    return std::nullopt;
}

std::optional<std::string> environmentCamera() {
    const char* folder = std::getenv("VEXLO_CAMERA");
    if (folder && *folder && platform::folderExists(folder)) return std::string(folder);
    return std::nullopt;
}

std::optional<std::string> registryFolder(const char* key, const std::string& value) {
    platform::RegKey regKey;
    std::string folder;
    if (platform::RegKey::open(platform::Hive::CurrentUser, key, platform::Access::Read, regKey) !=
            platform::RegStatus::Ok ||
        regKey.queryString(value, folder) != platform::RegStatus::Ok || !platform::folderExists(folder))
        return std::nullopt;
    return folder;
}

std::string hashId(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    // The unsigned char keeps bytes above 0x7F from being sign-extended into the hash, and the
    // product wraps modulo 2^64.
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llX", static_cast<unsigned long long>(hash));
    return out;
}

}  // namespace

std::optional<std::string> cameraFolderForPort(std::uint16_t port, std::string_view lanAddress,
                                               const SystemSources& sources) {
    if (auto folder = environmentCamera()) return folder;
    if (auto folder = registryFolder("Software\\Vexlo\\CamLink\\Ports", "COM" + std::to_string(port))) return folder;
    if (!lanAddress.empty())
        if (auto folder = registryFolder("Software\\Vexlo\\CamLink\\Lan", std::string(lanAddress))) return folder;
    return mountedCard(sources);
}

std::optional<std::string> namedGphotoPort() {
    constexpr std::string_view kPrefix = "gphoto2:";
    const char* camera = std::getenv("VEXLO_CAMERA");
    // "gphoto2:disk:/card" yields "disk:/card"; the bare prefix yields an empty string, not
    // nullopt.
    if (!camera || std::string_view(camera).rfind(kPrefix, 0) != 0) return std::nullopt;
    return std::string(camera + kPrefix.size());
}

bool cardFolderAvailable(const SystemSources& sources) {
    return environmentCamera() || mountedCard(sources);
}

std::string volumeCardId(const std::string& folder, const SystemSources& sources) {
    std::error_code error;
    // Links are resolved first because the mount points below are compared as plain text.
    std::string real = fs::weakly_canonical(folder, error).string();
    if (error) real = folder;
    // The last mount on a folder is the one that is seen there.
    std::optional<platform::MountEntry> volume;
    for (const platform::MountEntry& mount : platform::readMountTable(sources.mountTable))
        if (mount.mountPoint == real) volume = mount;
    if (volume) {
        for (fs::directory_iterator it(sources.uuidFolder, error), end; !error && it != end; it.increment(error)) {
            struct stat st{};
            // stat follows the links in this folder, so st_rdev is the number of the block device
            // itself.
            if (::stat(it->path().c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
            if (::major(st.st_rdev) != volume->major || ::minor(st.st_rdev) != volume->minor) continue;
            std::string id;
            for (char c : it->path().filename().string())
                if (c != '-') id += platform::ascii::toUpper(c);
            // "1a2b-3c4d" becomes "1A2B3C4D"; a longer UUID is cut to the 17 characters that fit
            // kIdSize with its zero.
            return id.substr(0, 17);
        }
    }
    // Without a matching volume the id depends on the path alone, so another card at the same path
    // gets the same id.
    return hashId(real).substr(0, 16);
}

}  // namespace camlink
