/*
 * Reads the command line and then either prints the report or starts the wizard through the
 * function pointer it was given. The exit status is 0 for help, version and report, 2 for an
 * unknown option, 1 when there is no windowed part, and otherwise whatever the wizard answers.
 */
#include "pinovarescue/ProgramMain.h"

#include <cstdio>
#include <string_view>

#include "pinovarescue/core/Report.h"
#include "pinovarescue/core/RescueIni.h"
#include "platform/fs/Paths.h"

namespace pinovarescue {
namespace {

constexpr const char* kUsage =
    "Usage: pinovarescue [--report]\n"
    "The troubleshooting wizard of the Pinova camera software (Japanese). It checks the camera's\n"
    "driver, the user's rights, the movie player and Tranzo, and repairs what it can.\n"
    "\n"
    "  --report    print the answer of every check, one line each, and change nothing\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

// This machine's check libraries, Tranzo in this program's folder.
struct SystemLibs {
    std::unique_ptr<rescue::IDrvCheck> drvcheck = rescue::makeDrvCheck();
    std::unique_ptr<rescue::IGetDxVer> getdxver = rescue::makeGetDxVer();
    std::unique_ptr<rescue::IGetOsVer> getosver = rescue::makeGetOsVer();
    std::unique_ptr<rescue::IIsAdmin> isadmin = rescue::makeIsAdmin();
    std::unique_ptr<rescue::ITzConfig> tzconfig = rescue::makeTzConfig(platform::programFolder());

    // The result refers to the objects owned here, so this struct must outlive every use of it;
    // programMain keeps it until it returns.
    RescueLibs libs() { return {*drvcheck, *getdxver, *getosver, *isadmin, *tzconfig}; }
};

}  // namespace

int programMain(int argc, const char* const* argv, WindowedRun windowed) {
    bool report = false;
    // Options take effect in order: "--report --help" prints the help, and an unknown option after
    // "--report" still ends with 2 before any check has run.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("pinovarescue (PinovaRescue) %s\n", PINOVA_VERSION);
            return 0;
        }
        if (arg != "--report") {
            std::fprintf(stderr, "pinovarescue: unknown option '%s'\nTry 'pinovarescue --help' for more information.\n",
                         argv[i]);
            return 2;
        }
        report = true;
    }
    // Created only after the options are settled, so help, version and a wrong option do not touch
    // the check libraries.
    SystemLibs system;
    if (report) {
        for (const std::string& line : reportLines(system.libs(), iniFilePath())) std::puts(line.c_str());
        return 0;
    }
    if (!windowed) {
        std::fputs("pinovarescue: the wizard's windows are not available in this build; try --report\n", stderr);
        return 1;
    }
    // argc can be 0, and then there is no program name to pass on.
    return windowed(argc > 0 ? argv[0] : "pinovarescue", system.libs(),
                    WebPages{PINOVA_RESCUE_FAQ_URL, PINOVA_RESCUE_SUPPORT_URL, PINOVA_RESCUE_DOWNLOAD_URL});
}

}  // namespace pinovarescue
