#pragma once
// "The same image will not be saved": the camera refuses every file not newer than a
// comparing date that Tranzo stores per camera and card. Before a transfer the camera's
// mode is set and the stored date handed over; after a successful one the camera's new
// date is stored. Windowed and silent mode keep their dates under separate keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "camlink/CamLink.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/Settings.h"

namespace tranzo {

// "YYYYMMDDhhmmss", as stored.
std::string comparingDateText(const camlink::ComparingDate& date);

// The stored date of this camera and card; false (date untouched) when there is none or an
// id is empty.
bool readComparingDate(Mode mode, std::string_view cameraId, std::string_view cardId,
                       camlink::ComparingDate& date);
// Stores the date; a zero date is not stored and counts as success.
bool writeComparingDate(Mode mode, std::string_view cameraId, std::string_view cardId,
                        const camlink::ComparingDate& date);

// The repeat-suppression switch the camera gets. Windowed mode turns it off for one new
// folder per save; silent mode takes the settings' duplicateRead as it is.
std::uint8_t wantedOverlapMode(Mode mode, const SaveSettings& settings);

// What the check after a transfer needs from the check before it.
struct RepeatCheck {
    std::string cameraId;
    std::string cardId;
    camlink::ComparingDate stored{};  // the date handed to the camera for this run
};

// Sets the camera's mode to `wantedMode`, reads the camera and card ids, and hands the
// camera the stored date; fills `check`. Returns kSuccess or kNotConnected, kOverlapMode,
// kCameraIdUnreadable, kCardIdUnreadable, kComparingDateFailed; windowed callers report any
// failure as "unable to connect".
int checkRepeatedBefore(Mode mode, camlink::ICamLink& link, camlink::CamHandle handle, std::uint8_t wantedMode,
                        RepeatCheck& check);
// Stores the camera's comparing date when it is newer than the one used for the run.
// Returns kSuccess, kNotConnected or kComparingDateFailed.
int checkRepeatedAfter(Mode mode, camlink::ICamLink& link, camlink::CamHandle handle, const RepeatCheck& check);

}  // namespace tranzo
