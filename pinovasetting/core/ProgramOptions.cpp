/*
 * Reads the arguments into ProgramOptions, stopping at the first error, and then checks which
 * options may stand together.
 */
#include "pinovasetting/core/ProgramOptions.h"

#include <string_view>

namespace pinovasetting {

ProgramOptions parseProgramOptions(int argc, const char* const* argv) {
    ProgramOptions options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--version") options.version = true;
        else if (arg == "--replace") options.replace = true;
        else if (arg == "--transfer") options.transfer = true;
        else if (arg == "--save-in" || arg.starts_with("--save-in=")) {
            // Both "--save-in DIR" and "--save-in=DIR" are taken; 10 is the length of
            // "--save-in=". The first form consumes the next argument whatever it is, even one
            // that looks like an option.
            std::string folder = arg == "--save-in" ? (i + 1 < argc ? argv[++i] : "") : std::string(arg.substr(10));
            if (folder.empty()) options.error = "--save-in needs a folder";
            else if (options.saveIn) options.error = "--save-in given twice";
            else options.saveIn = folder;
        } else {
            options.error = "unknown argument '" + std::string(arg) + "'";
        }
    }
    // Help and version skip the combination checks. Those wait until all arguments are read, so
    // --replace may come before --save-in.
    if (!options.error.empty() || options.help || options.version) return options;
    if (options.saveIn && options.transfer) options.error = "--save-in and --transfer exclude each other";
    else if (options.replace && !options.saveIn) options.error = "--replace goes with --save-in";
    return options;
}

}  // namespace pinovasetting
