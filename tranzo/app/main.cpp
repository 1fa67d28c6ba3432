// tranzo: the image downloader. "tranzo -s -d FOLDER" downloads without any window and
// reports through its exit status; this build has no windowed mode yet.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "camlink/XifFiles.h"
#include "camlink/gphoto2/SystemCamLink.h"
#include "tranzo/core/CommandLine.h"
#include "tranzo/core/TranzoApp.h"

namespace {

class UnavailableMainWindow final : public tranzo::MainWindow {
public:
    void runModal(bool /*showAtStart*/) override {
        std::fputs("tranzo: the windowed mode is not available in this build; use tranzo -s -d FOLDER\n", stderr);
    }
};

}  // namespace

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

    camlink::gphoto2::SystemCamLink link;
    camlink::XifFiles xif;
    tranzo::TranzoApp app(link, xif, [](const tranzo::AppContext&) { return std::make_unique<UnavailableMainWindow>(); });
    return app.run(commandLine);
}
