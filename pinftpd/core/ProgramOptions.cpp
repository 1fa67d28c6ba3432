/*
 * Turns the argument list into a ProgramOptions, reading left to right and stopping at the first
 * error. Options set before the error stay set, so callers must look at the error text first.
 */
#include "pinftpd/core/ProgramOptions.h"

#include <charconv>
#include <string_view>

namespace pinftpd {
namespace {

bool parsePort(std::string_view text, std::uint16_t& port) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "21x" stops early at the x, "-1" does not parse as
    // unsigned, and 70000 parses but exceeds the port range. Zero is accepted.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

ProgramOptions parseProgramOptions(int argc, const char* const* argv) {
    ProgramOptions options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        std::string_view argument = argv[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--log-stderr") {
            options.logToStderr = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--port" || argument.starts_with("--port=")) {
            std::string_view value;
            if (argument == "--port") {
                if (i + 1 >= argc) {
                    options.error = "option '--port' needs a port number";
                    break;
                }
                // Takes the next argument as the value and steps past it, so the loop does not
                // read it as an option.
                value = argv[++i];
            } else {
                value = argument.substr(7);
            }
            std::uint16_t port = 0;
            if (!parsePort(value, port))
                options.error = "'" + std::string(value) + "' is not a port number (0 to 65535)";
            else
                options.port = port;
        } else {
            options.error = "unknown option '" + std::string(argument) + "'";
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (options.error.empty() && options.logToStderr && !options.headless)
        options.error = "option '--log-stderr' needs --headless";
    return options;
}

}  // namespace pinftpd
