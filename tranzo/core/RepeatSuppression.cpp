/*
 * Brackets a transfer with two checks that keep files from being saved twice. checkRepeatedBefore
 * brings the camera's overlap mode into line, reads both ids, loads the date stored for that pair
 * and hands it to the camera; checkRepeatedAfter asks the camera for its date and stores a newer
 * one. The RepeatCheck filled by the first call carries the ids and the date to the second, so
 * both calls must use the same object and mode. Dates are stored as digit text, one key per camera
 * and one value per card.
 */
#include "tranzo/core/RepeatSuppression.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "camlink/Dates.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/RegistryPaths.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

using camlink::codeOf;

std::string_view duplicateKey(Mode mode) {
    return mode == Mode::Windowed ? kWindowedDuplicateKey : kSilentDuplicateKey;
}

const char* sourceOf(Mode mode) { return mode == Mode::Windowed ? "DcCtrl" : "DCCtrlSilent"; }
const char* tagOf(Mode mode) { return mode == Mode::Windowed ? "N" : "S"; }

// Returns 0 when `from` is at or past the end, which also keeps substr from throwing on a short
// text. The piece is copied because atoi needs a terminated string; it yields 0 for a piece that
// does not start with a number.
int decimal(std::string_view text, std::size_t from, std::size_t count) {
    if (from >= text.size()) return 0;
    return std::atoi(std::string(text.substr(from, count)).c_str());
}

// strnlen stops at the buffer's end, so an id that fills all kIdSize characters without a
// terminator is still read within bounds.
std::string idText(const char (&buffer)[camlink::kIdSize]) {
    return std::string(buffer, ::strnlen(buffer, camlink::kIdSize));
}

}  // namespace

// The zero padding gives each field the fixed position that readComparingDate cuts at: 5 March
// 2024, 07:08:09 becomes 20240305070809, with the month at offset 4 and the hour at offset 8.
std::string comparingDateText(const camlink::ComparingDate& d) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

bool readComparingDate(Mode mode, std::string_view cameraId, std::string_view cardId, camlink::ComparingDate& date) {
    if (cameraId.empty() || cardId.empty()) return false;
    platform::RegKey key;
    // The camera id becomes a sub-key and the card id a value name in it, so one camera can hold a
    // date for each of several cards.
    std::string path = std::string(duplicateKey(mode)) + "\\" + std::string(cameraId);
    std::string text;
    if (platform::RegKey::open(platform::Hive::CurrentUser, path, platform::Access::Read, key) !=
            platform::RegStatus::Ok ||
        key.queryString(cardId, text) != platform::RegStatus::Ok) {
        return false;
    }
    // The second comes from the last two of the first 16 characters, which for the stored
    // 14-digit text are characters 13 and 14.
    const std::string_view head = std::string_view(text).substr(0, 16);
    // Assigned only after both the open and the query have succeeded, so a caller's date survives
    // a failed read.
    date = camlink::ComparingDate{};
    date.year = decimal(head, 0, 4);
    date.month = decimal(head, 4, 2);
    date.day = decimal(head, 6, 2);
    date.hour = decimal(head, 8, 2);
    date.minute = decimal(head, 10, 2);
    date.second = head.size() >= 2 ? decimal(head, head.size() - 2, 2) : 0;
    return true;
}

bool writeComparingDate(Mode mode, std::string_view cameraId, std::string_view cardId,
                        const camlink::ComparingDate& date) {
    // Tested before the ids, so a zero date succeeds even with empty ids, and no key is created
    // for it.
    if (camlink::dateNumber(date) == 0) return true;
    if (cameraId.empty() || cardId.empty()) return false;
    platform::RegKey key;
    const std::string path = std::string(duplicateKey(mode)) + "\\" + std::string(cameraId);
    return platform::RegKey::create(platform::Hive::CurrentUser, path, key) == platform::RegStatus::Ok &&
           key.set(cardId, platform::RegValue{comparingDateText(date)}) == platform::RegStatus::Ok;
}

std::uint8_t wantedOverlapMode(Mode mode, const SaveSettings& settings) {
    // With autoCreate 1 and autoCreateType 0, windowed mode gets 0 even if duplicateRead is 1;
    // with autoCreateType 1 it gets duplicateRead. Otherwise the cast keeps the low 8 bits of the
    // setting.
    if (mode == Mode::Windowed && settings.autoCreate == 1 && settings.autoCreateType == 0) return 0;
    return static_cast<std::uint8_t>(settings.duplicateRead);
}

int checkRepeatedBefore(Mode mode, camlink::ICamLink& link, camlink::CamHandle handle, std::uint8_t wantedMode,
                        RepeatCheck& check) {
    trace(sourceOf(mode), __LINE__, "%s:checkRepeatedBefore...", tagOf(mode));
    if (handle == camlink::kNoHandle) return kNotConnected;

    std::uint8_t current = 0;
    if (codeOf(link.DcxtpGetOverlapTransferMode(handle, &current)) != 0) return kOverlapMode;
    // The mode is written only when it differs, and then read back: a set call that reports
    // success but leaves another mode in force still ends in kOverlapMode.
    if (wantedMode != current) {
        std::uint8_t readBack = 0;
        if (codeOf(link.DcxtpSetOverlapTransferMode(handle, wantedMode)) != 0 ||
            codeOf(link.DcxtpGetOverlapTransferMode(handle, &readBack)) != 0 || readBack != wantedMode) {
            return kOverlapMode;
        }
    }

    char cameraId[camlink::kIdSize] = {};
    if (codeOf(link.DcxtpGetCameraID(handle, cameraId)) != 0) return kCameraIdUnreadable;
    check.cameraId = idText(cameraId);
    char cardId[camlink::kIdSize] = {};
    if (codeOf(link.DcxtpGetCardID(handle, cardId)) != 0) return kCardIdUnreadable;
    check.cardId = idText(cardId);

    // Reset first because the result of the read is ignored: a card without an entry gets the
    // default date, not one left in `check` by an earlier run. The date is handed over whatever
    // `wantedMode` is.
    check.stored = camlink::ComparingDate{};
    readComparingDate(mode, check.cameraId, check.cardId, check.stored);
    if (codeOf(link.DcxtpSetComparingDate(handle, &check.stored)) != 0) return kComparingDateFailed;
    return kSuccess;
}

int checkRepeatedAfter(Mode mode, camlink::ICamLink& link, camlink::CamHandle handle, const RepeatCheck& check) {
    trace(sourceOf(mode), __LINE__, "%s:checkRepeatedAfter...", tagOf(mode));
    if (handle == camlink::kNoHandle) return kNotConnected;

    camlink::ComparingDate camera{};
    if (codeOf(link.DcxtpGetComparingDate(handle, &camera)) != 0) return kComparingDateFailed;
    trace(sourceOf(mode), __LINE__, "%s:registry getdate = %s", tagOf(mode), comparingDateText(check.stored).c_str());
    trace(sourceOf(mode), __LINE__, "%s:camera getdate = %s", tagOf(mode), comparingDateText(camera).c_str());

    // Only a strictly newer date is written; an equal or older one leaves the entry as it is. The
    // ids come from the check before the transfer and are not read again, so the date is filed
    // under the card the run started with.
    const std::uint64_t cameraNumber = camlink::dateNumber(camera);
    // The transfer itself succeeded: a date that cannot be stored only means that the next run
    // offers these files again, so it is logged and not reported.
    if (cameraNumber != 0 && cameraNumber > camlink::dateNumber(check.stored) &&
        !writeComparingDate(mode, check.cameraId, check.cardId, camera)) {
        trace(sourceOf(mode), __LINE__, "%s:comparing date not stored", tagOf(mode));
    }
    return kSuccess;
}

}  // namespace tranzo
