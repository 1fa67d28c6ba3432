/*
 * Turns the program's arguments into the fields of one info object and builds the help text. The
 * parsing loop takes --help and --version itself and hands the other tokens to parseParam,
 * switches without their first dash. parseParam remembers a pending -d in expectPath between
 * calls, so tokens must arrive in command-line order. Nothing is rejected: unknown switches are
 * collected, stray plain words dropped.
 */
#include "tranzo/core/CommandLine.h"

#include "platform/text/Ascii.h"

#include "tranzo/core/ResultCodes.h"

namespace tranzo {

using platform::ascii::equalsNoCase;

void TranzoCommandLineInfo::parseParam(std::string_view token, bool isSwitch, bool /*isLast*/) {
    if (isSwitch) {
        if (equalsNoCase(token, "s")) {
            silent = true;
        } else if (equalsNoCase(token, "sd")) {
            silent = true;
            duplicate = true;
        } else if (equalsNoCase(token, "d")) {
            expectPath = true;
            // Leaves before the shared reset below, since expectPath must last until the next
            // token. A trailing -d leaves it set and destination unchanged.
            return;
        } else if (equalsNoCase(token, "v") || equalsNoCase(token, "-verbose")) {
            verbose = true;
        } else {
            ignoredSwitches.push_back("-" + std::string(token));
        }
        // Another switch cancels a pending -d: in "-d -s /pics" the path counts as a stray word.
        expectPath = false;
        return;
    }
    // Tested before the "1", so "-d 1" names a folder and shows no window.
    if (expectPath) {
        destination = std::string(token);
    } else if (token == "1") {
        showWindow = true;
    }
    expectPath = false;
}

void parseCommandLine(const std::vector<std::string>& arguments, TranzoCommandLineInfo& info) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& token = arguments[i];
        // Matched with exact case and kept from parseParam, so a pending -d survives: "-d --help
        // /pics" still sets the destination.
        if (token == "--help") {
            info.help = true;
            continue;
        }
        if (token == "--version") {
            info.version = true;
            continue;
        }
        // The size test keeps front() off an empty token and makes a lone "-" a plain word.
        const bool isSwitch = token.size() > 1 && token.front() == '-';
        info.parseParam(isSwitch ? std::string_view(token).substr(1) : std::string_view(token), isSwitch,
                        i + 1 == arguments.size());
    }
}

std::string usageText(std::string_view programName) {
    std::string name(programName);
    return "Usage: " + name + " [1]\n"
           "       " + name + " -s|-sd [-v] -d FOLDER\n"
           "Downloads the pictures, sounds and movies of a Pinova camera.\n"
           "\n"
           "  1          show the main window at start instead of starting in the tray\n"
           "  -s         download everything new into FOLDER without any window\n"
           "  -sd        the same, and download again what was downloaded before\n"
           "  -d FOLDER  destination of the unattended download\n"
           "  -v, --verbose\n"
           "             tell each file saved (camera name -> target) and, at the end, how many\n"
           "             were saved, skipped as saved before and left on the camera for their\n"
           "             kind, with the names of those left\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "The unattended download reports its outcome as the exit status; a shell sees its\n"
           "low eight bits (in brackets), from 1000 on the code minus 768:\n" +
           exitStatusList() +
           "A failure is also told in one line on standard error. The destination folder is\n"
           "created when it is missing, one level only: a missing mount point or parent\n"
           "folder is an error (1002) rather than a folder filling the system disk.\n";
}

}  // namespace tranzo
