/*
 * Parses the arguments, then ends in one of four ways: usage text, version line, the caller's
 * window function, or a download run right here. The first three return before any camera object
 * exists. The download hands a camera link and file access to the app, and the app's outcome code
 * becomes the exit status.
 */
#include "tranzo/app/ProgramMain.h"

#include <cstdio>
#include <string>
#include <vector>

#include "camlink/ExivDates.h"
#include "camlink/XifFiles.h"
#include "camlink/gphoto2/SystemCamLink.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/TranzoApp.h"

namespace tranzo {

void warnIgnoredSwitches(const TranzoCommandLineInfo& commandLine) {
    for (const std::string& ignored : commandLine.ignoredSwitches) {
        std::fprintf(stderr, "tranzo: unknown switch %s ignored (see tranzo --help)\n", ignored.c_str());
    }
}

int programMain(int argc, char** argv, const RunWindow& runWindowed) {
    TranzoCommandLineInfo commandLine;
    parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), commandLine);
    if (commandLine.help) {
        std::fputs(usageText("tranzo").c_str(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("tranzo %s\n", PINOVA_VERSION);
        return 0;
    }
    // Ignored switches are not reported on this path: the window program parses the same arguments
    // and warns by itself, so a warning here would appear twice.
    if (!commandLine.silent) return runWindowed(commandLine, argv);

    warnIgnoredSwitches(commandLine);
    camlink::CardOptions card;
    if (commandLine.verbose) {
        card.skipped = [](const std::string& path, std::string_view why) {
            // A string_view need not end in a zero byte, so its length is passed as the precision,
            // which printf expects as an int.
            std::fprintf(stderr, "tranzo: %s skipped: %.*s\n", path.c_str(), static_cast<int>(why.size()), why.data());
        };
        camlink::setExivMissingNotice([](const std::string& why) {
            std::fprintf(stderr, "tranzo: the dates inside HEIF, CR3, PNG, WebP and some raw images cannot be read, "
                                 "their camera dates are used (%s)\n", why.c_str());
        });
    }
    camlink::gphoto2::SystemCamLink link(std::move(card));
    camlink::XifFiles xif;
    TranzoApp app(link, xif, [](const AppContext&) { return nullptr; });
    const Outcome outcome = app.run(commandLine);
    if (outcome.code != kSuccess) std::fprintf(stderr, "%s\n", failureMessage(outcome).c_str());
    return outcome.code;
}

}  // namespace tranzo
