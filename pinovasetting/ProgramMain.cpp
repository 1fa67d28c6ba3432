/*
 * Runs the command line and turns each outcome into an exit code: options are parsed first, then
 * exactly one action runs. Saving and transferring share their first steps: load the stored
 * setups, then look for text the camera's code page cannot hold, and stop before anything is
 * written or sent if there is some. Success goes to standard output and failures to standard
 * error. With no action asked for, control passes to the windowed run, if the caller gave one.
 */
#include "pinovasetting/ProgramMain.h"

#include <cstdio>
#include <string>

#include "camlink/CardCamLink.h"
#include "pinovasetting/ProgramTexts.h"
#include "pinovasetting/core/Messages.h"
#include "pinovasetting/core/Output.h"
#include "pinovasetting/core/ProgramOptions.h"
#include "pinovasetting/core/SetupStore.h"
#include "platform/fs/Files.h"

namespace pinovasetting {
namespace {

constexpr const char* kUsage =
    "Usage: pinovasetting [--save-in DIR [--replace] | --transfer]\n"
    "Edits how a Pinova camera sends pictures; without options it shows its window.\n"
    "\n"
    "  --save-in DIR  write SYSTEM.PRM of the stored Communication List into DIR\n"
    "  --replace      with --save-in: replace a SYSTEM.PRM that is there already\n"
    "  --transfer     send SYSTEM.PRM of the stored Communication List to the camera\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong usage.\n";

// The text is passed as an argument, never as the format, so a percent sign in a path is printed
// as it is.
void say(std::FILE* to, const std::string& text) { std::fprintf(to, "pinovasetting: %s\n", text.c_str()); }

// Loads the stored setups; a refused kind is reported and the run goes on without it.
AllSetups loadSetups() {
    AllSetups setups;
    // The call fills the setups and answers the blocks it refused. A refusal is only a warning: it
    // does not change the exit code.
    for (const RefusedBlock& refused : loadAllSetups(setups))
        say(stderr, formatText(text(refused.message), {refused.section, refused.keptAs}));
    return setups;
}

int saveIn(const std::string& folder, bool replace) {
    std::string path = parameterPathIn(folder);
    if (!platform::folderExists(folder)) {
        say(stderr, folder + ": no such folder. " + text(msg::FileCreationFailed));
        return 1;
    }
    // Both folder and file are checked before the setups are loaded, so a wrong target ends the
    // run without warnings about stored blocks.
    if (platform::fileExists(path) && !replace) {
        say(stderr, path + ": " + firstLine(text(msg::FileExists)) + " (--replace replaces it)");
        return 1;
    }
    AllSetups setups = loadSetups();
    // Must come before the save, so that a refused text leaves a file being replaced as it was.
    if (const std::optional<UnwritableText> unwritable = findUnwritableText(setups, programCodePage())) {
        say(stderr, path + ": " + unwritableMessage(*unwritable, text));
        return 1;
    }
    // The answer is a message id, not a flag: SavedIn alone means success, and any other id is the
    // reason to print.
    unsigned message = saveParameterFile(path, setups, programCodePage());
    if (message != msg::SavedIn) {
        say(stderr, path + ": " + text(message));
        return 1;
    }
    say(stdout, formatText(text(msg::SavedIn), {path}));
    return 0;
}

int transfer() {
    AllSetups setups = loadSetups();
    if (const std::optional<UnwritableText> unwritable = findUnwritableText(setups, programCodePage())) {
        say(stderr, unwritableMessage(*unwritable, text));
        say(stderr, text(msg::TransferFailed));
        return 1;
    }
    camlink::CardCamLink link;
    std::vector<unsigned> messages = transferToCamera(setups, programCodePage(), link);
    // Success is a list of exactly one Transferred. If another message stands beside it, all go to
    // standard error and the code is 1; an empty list also gives 1.
    bool ok = messages == std::vector<unsigned>{msg::Transferred};
    for (unsigned message : messages) say(ok ? stdout : stderr, text(message));
    return ok ? 0 : 1;
}

}  // namespace

int programMain(int argc, const char* const* argv, WindowedRun windowed) {
    ProgramOptions options = parseProgramOptions(argc, argv);
    // A usage error wins over everything else, then help, version, saving and transfer, in that
    // order; the first that applies ends the run.
    if (!options.error.empty()) {
        std::fprintf(stderr, "pinovasetting: %s\nTry 'pinovasetting --help' for more information.\n",
                     options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pinovasetting (PinovaSetting) %s\n", PINOVA_VERSION);
        return 0;
    }
    if (options.saveIn) return saveIn(*options.saveIn, options.replace);
    if (options.transfer) return transfer();
    // The pointer is null unless the caller passes a windowed run, and calling it then would
    // crash.
    if (!windowed) {
        std::fputs("pinovasetting: the windows are not available in this build; see 'pinovasetting --help'\n", stderr);
        return 1;
    }
    // A program can be started with no arguments at all, not even its name, so a fixed name stands
    // in.
    return windowed(argc > 0 ? argv[0] : "pinovasetting");
}

}  // namespace pinovasetting
