#pragma once
// Tranzo's command line: "-s" or "-sd" for one unattended download, "-d FOLDER" for its
// destination, "-v" or "--verbose" to tell what it saved, a plain "1" to show the main window
// at start. Switch words ignore case.
#include <string>
#include <string_view>
#include <vector>

namespace tranzo {

class TranzoCommandLineInfo {
public:
    // Called once per token; `isSwitch` means the token began with "-" and `token` is the
    // rest. `isLast` marks the last token and changes nothing.
    void parseParam(std::string_view token, bool isSwitch, bool isLast);

    bool silent = false;       // "s" or "sd"
    bool duplicate = false;    // "sd": save again what was saved before
    bool showWindow = false;   // plain "1"
    bool expectPath = false;   // the previous token was "d"
    std::string destination;   // the plain token after "d"
    bool verbose = false;      // "v" or "-verbose" ("--verbose"): tell each file of a silent run, and
                               // on standard error what the card holds and is not downloaded
    bool help = false;         // "--help"
    bool version = false;      // "--version"
    std::vector<std::string> ignoredSwitches;  // switches of no meaning here, as given ("-x")
};

// Feeds every argument after the program name to `info`. Only a token that begins with "-"
// is a switch: "/" begins every absolute path here. "--help", "--version" and "--verbose"
// are the usual long options.
void parseCommandLine(const std::vector<std::string>& arguments, TranzoCommandLineInfo& info);

// Usage text for --help.
std::string usageText(std::string_view programName);

}  // namespace tranzo
