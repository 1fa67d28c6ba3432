#pragma once
// The temporary file of one upload: "NPX" + four hex digits + ".TMP" beside the target,
// filled piece by piece from the data connection. Pieces are gathered into one larger
// write, so that a piece costs one receive and no write of its own.
#include "platform/net/AsyncSocket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pinftpd {

class CDataRaw {
public:
    enum class Outcome { MoreLater, End, Failed };
    using Log = std::function<void(std::string_view)>;
    static constexpr std::size_t kPieceSize = 4096;
    static constexpr std::size_t kWriteSize = 256 * 1024;

    CDataRaw() = default;
    ~CDataRaw();  // closes the file and deletes it unless it was kept
    CDataRaw(const CDataRaw&) = delete;
    CDataRaw& operator=(const CDataRaw&) = delete;

    // Makes and opens the temporary file in `folder`; diagnostics go to `log`.
    bool open(const std::string& folder, const Log& log);
    // Receives one piece (or, draining, until the socket has nothing more) and writes it.
    Outcome receiveAndWrite(platform::AsyncSocket& from, bool drain, const Log& log);
    // Writes what is gathered and closes the file; false (with the diagnostic) when a write
    // or the close fails.
    bool closeFile(const Log& log);
    // Gives the closed file its final name; it is kept from then on.
    bool moveTo(const std::string& target);

    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    bool flush(const Log& log);

    int fd_ = -1;
    std::string temporaryPath_;
    std::vector<char> gathered_;  // pieces received and not yet written
    std::size_t gatheredSize_ = 0;
};

}  // namespace pinftpd
