/*
 * Turns the text of camera.ini into a CameraIni and answers lookups on it. The parser lower-cases
 * section names and keys, then routes each entry by its section: camera-wide ids and receive
 * delay, camera-wide result codes, or the behaviour of one numbered file. A number that does not
 * parse leaves its field as it was. Lookups try the file's own codes before the camera-wide ones.
 */
#include "camlink/CameraIni.h"

#include <charconv>
#include <vector>

#include "camlink/FileBytes.h"
#include "platform/fs/PathNames.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Ascii.h"

namespace camlink {
namespace {

using platform::ascii::lower;
using platform::ascii::trimLine;

// The whole text must be one decimal number: from_chars skips no leading blanks, and the check on
// its end refuses trailing text. "12ms" and an empty value both give none.
std::optional<long> number(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A code given as the unsigned 16-bit code or as its signed form.
std::optional<std::uint16_t> codeValue(std::string_view text) {
    auto value = number(text);
    if (!value || *value < -32768 || *value > 65535) return std::nullopt;
    // The cast keeps the low 16 bits, so -1 becomes 65535 and -32768 becomes 32768.
    return static_cast<std::uint16_t>(*value);
}

// "file 3" or "file3": 3.
std::optional<int> fileSection(std::string_view section) {
    // The comparison is case-sensitive, so the caller must pass the name in lower case.
    if (section.substr(0, 4) != "file") return std::nullopt;
    auto value = number(trimLine(section.substr(4)));
    if (!value || *value < 1 || *value > 65535) return std::nullopt;
    return static_cast<int>(*value);
}

// Expects a lower-case key. Any key but the three named here is taken as an operation name, so a
// misspelt one is stored as a code that no lookup asks for.
void setFileKey(FileBehaviour& file, const std::string& key, std::string_view value) {
    if (key == "kind") {
        if (auto kind = number(value); kind && *kind >= 0 && *kind <= 65535) file.kind = static_cast<std::uint16_t>(*kind);
    } else if (key == "makefile") {
        if (auto flag = number(value)) file.makeFile = *flag != 0;
    } else if (key == "delay") {
        if (auto delay = number(value); delay && *delay >= 0) file.delayMs = static_cast<int>(*delay);
    } else if (auto code = codeValue(value)) {
        file.codes[key] = *code;
    }
}

}  // namespace

// A code set for the file wins even when it is 0, which lets one file opt out of a camera-wide
// code. File number 0 matches no file, because sections are numbered from 1.
std::uint16_t CameraIni::code(std::string_view operation, int fileNumber) const {
    std::string key = lower(operation);
    if (const FileBehaviour* f = file(fileNumber))
        if (auto found = f->codes.find(key); found != f->codes.end()) return found->second;
    auto found = codes.find(key);
    return found == codes.end() ? 0 : found->second;
}

const FileBehaviour* CameraIni::file(int fileNumber) const {
    auto found = files.find(fileNumber);
    return found == files.end() ? nullptr : &found->second;
}

CameraIni parseCameraIni(std::string_view text) {
    CameraIni ini;
    const platform::IniFile file = platform::IniFile::parse(text);
    for (const platform::IniSection& section : file.sections()) {
        const std::string name = lower(section.name);
        const std::optional<int> fileNumber = fileSection(name);
        for (const platform::IniEntry& entry : section.entries) {
            const std::string key = lower(entry.key);
            const std::string_view value = entry.value;
            if (name == "camera") {
                if (key == "cameraid") ini.cameraId = value;
                else if (key == "cardid") ini.cardId = value;
                else if (key == "receivedelay")
                    if (auto delay = number(value); delay && *delay >= 0) ini.receiveDelayMs = static_cast<int>(*delay);
            } else if (name == "codes") {
                if (auto code = codeValue(value)) ini.codes[key] = *code;
            } else if (fileNumber) {
                // The subscript creates the file's entry at its first key, even if the value is
                // then refused. "File 3" and "file3" fill the same entry, later keys replacing
                // earlier ones.
                setFileKey(ini.files[*fileNumber], key, value);
            }
        }
    }
    return ini;
}

CameraIni loadCameraIni(const std::string& folder) {
    std::vector<std::uint8_t> bytes;
    // Any read failure, not only a missing file, gives the defaults: no ids, no delay and no
    // injected codes.
    if (readFileBytes(platform::joinPath(folder, "camera.ini"), bytes, 1 << 20) != 0) return {};
    return parseCameraIni(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace camlink
