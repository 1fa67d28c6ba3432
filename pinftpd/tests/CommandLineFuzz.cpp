// libFuzzer target: any bytes a camera may send through the line cutting, the command
// matching, the log masking and the PORT parser.
#include "pinftpd/core/CommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pinftpd;
    const std::string_view read(reinterpret_cast<const char*>(data), size < 1024 ? size : 1024);
    const std::string line = lineFromRead(read);
    if (line.find("\r\n") != std::string::npos) std::abort();

    const std::optional<std::string_view> argument = argumentOf(line);
    const std::string logged = lineForLog(line);
    if (verbOf(line) == FtpVerb::Pass && argument &&
        logged != line.substr(0, line.size() - argument->size()) + "****")
        std::abort();  // the password would reach the log

    if (argument) {
        if (std::optional<DataAddress> address = parsePortArgument(*argument)) {
            if (address->port <= 0 || address->port > 65535) std::abort();
            std::size_t dots = 0;
            for (char c : address->host) dots += c == '.';
            if (dots != 3) std::abort();
        }
    }
    return 0;
}
