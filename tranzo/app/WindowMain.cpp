// tranzo-window: Tranzo with its window and notification-area icon, started by tranzo in its
// place; the same command line, so a silent switch given here downloads without a window too.
#include <memory>

#include "camlink/XifFiles.h"
#include "camlink/gphoto2/SystemCamLink.h"
#include "tracelog/LogWriterHelper.h"
#include "tranzo/app/ProgramMain.h"
#include "tranzo/app/WindowedMain.h"
#include "tranzo/core/TranzoApp.h"

int main(int argc, char** argv) {
    LogWriterHelper::setProgramName("tranzo");  // one program, one log
    return tranzo::programMain(argc, argv, [](const tranzo::TranzoCommandLineInfo& commandLine, char**) {
        tranzo::warnIgnoredSwitches(commandLine);
        camlink::gphoto2::SystemCamLink link;
        camlink::XifFiles xif;
        bool noDisplay = false;
        tranzo::TranzoApp app(link, xif, [&noDisplay](const tranzo::AppContext& context) {
            std::unique_ptr<tranzo::MainWindow> window = tranzo::makeQtMainWindow(context);
            noDisplay = window == nullptr;
            return window;
        });
        (void)app.run(commandLine);  // windowed mode always ends with 0
        return noDisplay ? 1 : 0;
    });
}
