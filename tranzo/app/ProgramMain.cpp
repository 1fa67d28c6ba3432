// tranzo: the image downloader. Without switches it is the resident downloader with its
// skinned window and notification-area icon; "tranzo -s -d FOLDER" downloads without any
// window and reports through its exit status.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "camlink/XifFiles.h"
#include "camlink/gphoto2/SystemCamLink.h"
#include "tranzo/app/WindowedMain.h"
#include "tranzo/core/CommandLine.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/TranzoApp.h"

int main(int argc, char** argv) {
    tranzo::TranzoCommandLineInfo commandLine;
    tranzo::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), commandLine);
    if (commandLine.help) {
        std::fputs(tranzo::usageText("tranzo").c_str(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("tranzo %s\n", PINOVA_VERSION);
        return 0;
    }

    for (const std::string& ignored : commandLine.ignoredSwitches) {
        std::fprintf(stderr, "tranzo: unknown switch %s ignored (see tranzo --help)\n", ignored.c_str());
    }

    camlink::gphoto2::SystemCamLink link;
    camlink::XifFiles xif;
    bool noDisplay = false;
    tranzo::TranzoApp app(link, xif, [&noDisplay](const tranzo::AppContext& context) {
        std::unique_ptr<tranzo::MainWindow> window = tranzo::makeQtMainWindow(context);
        noDisplay = window == nullptr;
        return window;
    });
    const tranzo::Outcome outcome = app.run(commandLine);
    if (noDisplay) return 1;
    if (outcome.code != tranzo::kSuccess) std::fprintf(stderr, "%s\n", tranzo::failureMessage(outcome).c_str());
    return outcome.code;
}
