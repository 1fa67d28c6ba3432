#pragma once
// The command line of pinovasetting.
#include <optional>
#include <string>

namespace pinovasetting {

struct ProgramOptions {
    std::optional<std::string> saveIn;  // --save-in DIR
    bool replace = false;               // --replace
    bool transfer = false;              // --transfer
    bool help = false;
    bool version = false;
    std::string error;                  // not empty: a usage error
};

ProgramOptions parseProgramOptions(int argc, const char* const* argv);

}  // namespace pinovasetting
