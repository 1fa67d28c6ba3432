#pragma once
// The camera's command lines: how a line is cut from what one read brought, which of the
// eight commands it is, its argument, how it is shown in the log, and the PORT address.
#include <optional>
#include <string>
#include <string_view>

namespace pinftpd {

enum class FtpVerb { User, Pass, Acct, Quit, Port, Stor, Abor, Cwd, Unknown };

// The line of one read: the bytes cut at its first CR LF. The rest of the read is dropped; a
// read without CR LF is a whole line. A NUL byte stays in the line (see textOf).
std::string lineFromRead(std::string_view data);

// The line's text, which stops at a NUL byte. Commands are read from it, except STOR's file
// name, which is taken whole so that a name holding a NUL is refused rather than cut.
std::string_view textOf(std::string_view line);

// The command word is matched without regard to case on its first four characters (three
// for CWD), so a longer word that begins like a command is that command.
FtpVerb verbOf(std::string_view line);

// Everything after the first space; none when there is no space or nothing follows it.
std::optional<std::string_view> argumentOf(std::string_view line);

// The line as the log shows it: for PASS, everything after the first space is "****".
std::string lineForLog(std::string_view line);

struct DataAddress {
    std::string host;  // "%d.%d.%d.%d"
    int port = 0;
};

// Exactly six decimal integers h1,h2,h3,h4,p1,p2, nothing but white space after the sixth.
// No address when there are fewer or more, a port byte is outside 0 to 255, or the port is 0.
// The host is not checked here (it must be the peer's, which the caller knows).
std::optional<DataAddress> parsePortArgument(std::string_view argument);

}  // namespace pinftpd
