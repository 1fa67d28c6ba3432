/*
 * Turns result codes into text for people. One table pairs each code with its meaning;
 * failureMessage looks up a single code and adds the subject, while exitStatusList prints the
 * whole table in its order. Both show the shell's 8-bit view of the code next to the full number.
 */
#include "tranzo/core/ResultCodes.h"

#include <cstdio>

namespace tranzo {
namespace {

struct CodeText {
    int code;
    const char* text;
};

// What each code means, for the help text and for the line a failed run prints.
constexpr CodeText kTexts[] = {
    {kSuccess, "success, also when nothing was new"},
    {kCameraRefusedPc, "the camera refused the PC"},
    {kNoResources, "the program folder or the temporary folder is not available"},
    {kDiskFull, "the disk is full (what was saved so far stays)"},
    {kWriteProtected, "the destination cannot be created or written"},
    {kNoDestination, "no destination folder given (-s -d FOLDER)"},
    {kAlreadyRunning, "another unattended download is running"},
    {kDestinationMissing, "the destination folder is gone"},
    {kForeignFormat, "the camera sent data of a foreign format"},
    {kNoConnection, "no camera: the connection could not be opened"},
    {kNotConnected, "a step needed an open connection to the camera"},
    {kOverlapMode, "the camera's repeat-suppression mode could not be read or set"},
    {kCameraIdUnreadable, "the camera id could not be read"},
    {kCardIdUnreadable, "the card id could not be read"},
    {kComparingDateFailed, "the comparing date could not be read or set"},
    {kFileCountUnreadable, "the number of files could not be read, or not all files can be fetched"},
    {kReceiveFailed, "a file could not be received"},
    {kFileDateUnreadable, "a file's date could not be read"},
    {kExifFailed, "a picture could not be written"},
    {kBadArgument, "an argument or setting is unusable"},
};

// A code without a table entry gets the general text, so a failure message is never left without a
// reason.
const char* textOf(int code) {
    for (const CodeText& entry : kTexts) {
        if (entry.code == code) return entry.text;
    }
    return "the download failed";
}

}  // namespace

std::string failureMessage(const Outcome& outcome) {
    std::string line = "tranzo: ";
    line += textOf(outcome.code);
    if (!outcome.subject.empty()) line += ": " + outcome.subject;
    // For 1001 the line ends in "(code 1001; the shell sees 233)", since 1001 - 3 * 256 = 233. A
    // new code must not be a multiple of 256: 1024 would reach the shell as 0, which means
    // success.
    line += " (code " + std::to_string(outcome.code) + "; the shell sees " +
            std::to_string(shellStatus(outcome.code)) + ")";
    return line;
}

std::string exitStatusList() {
    std::string list;
    for (const CodeText& entry : kTexts) {
        // The columns take 15 characters and the line break one, so a text may have up to 143
        // characters; snprintf would cut a longer one and lose its line break.
        char line[160];
        std::snprintf(line, sizeof line, "  %-5d %-6s %s\n", entry.code,
                      ("(" + std::to_string(shellStatus(entry.code)) + ")").c_str(), entry.text);
        list += line;
    }
    return list;
}

}  // namespace tranzo
