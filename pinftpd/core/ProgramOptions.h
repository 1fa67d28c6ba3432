#pragma once
// The pinftpd command line.
#include <cstdint>
#include <optional>
#include <string>

namespace pinftpd {

struct ProgramOptions {
    bool headless = false;
    bool logToStderr = false;  // headless: every log line also goes to standard error
    bool help = false;
    bool version = false;
    std::optional<std::uint16_t> port;  // this run only; never stored
    std::string error;                  // set when the command line cannot be used
};

ProgramOptions parseProgramOptions(int argc, const char* const* argv);

}  // namespace pinftpd
