/*
 * Builds the camera and card id texts from what a camera reports, cutting them to at most kIdBytes
 * bytes.
 */
#include "camlink/gphoto2/GphotoIds.h"

#include "camlink/CamTypes.h"
#include "camlink/TextBuffer.h"
#include "platform/text/Ascii.h"

namespace camlink::gphoto2 {
namespace {

constexpr std::size_t kIdBytes = kIdSize - 1;

// Cameras pad their texts with blanks and line ends.
constexpr auto trimmed = platform::ascii::trimLine;

// The last `count` bytes of a text, moved forward so that no character is split.
std::string_view lastBytes(std::string_view text, std::size_t count) {
    // UTF-8 continuation bytes at the cut are skipped, so the result can be shorter than `count`:
    // the last 8 bytes of "aé1234567" become "1234567".
    if (text.size() <= count) return text;
    std::size_t at = text.size() - count;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return text.substr(at);
}

}  // namespace

std::string cameraIdOf(std::string_view model, std::string_view serial) {
    model = trimmed(model);
    serial = lastBytes(trimmed(serial), 8);
    if (serial.empty()) return std::string(cutText(model, kIdBytes));
    if (model.empty()) return std::string(serial);
    // The serial, at most 8 bytes, and the blank are reserved first; the model gets the rest.
    // Trimming again drops a blank left at the cut.
    std::string_view modelPart = trimmed(cutText(model, kIdBytes - 1 - serial.size()));
    return std::string(modelPart) + " " + std::string(serial);
}

std::string cardIdOf(std::string_view label, std::string_view storageFolder, std::string_view fallback) {
    if (!trimmed(label).empty()) return std::string(cutText(trimmed(label), kIdBytes));
    while (!storageFolder.empty() && storageFolder.back() == '/') storageFolder.remove_suffix(1);
    // "/store_00010001/" yields "store_00010001", while "/" leaves nothing and leads to the
    // fallback.
    std::size_t slash = storageFolder.rfind('/');
    std::string_view name = slash == std::string_view::npos ? storageFolder : storageFolder.substr(slash + 1);
    if (!name.empty()) return std::string(cutText(name, kIdBytes));
    return std::string(cutText(fallback, kIdBytes));
}

}  // namespace camlink::gphoto2
