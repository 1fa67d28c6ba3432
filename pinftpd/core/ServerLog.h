#pragma once
// The server's log file: a rolling window of at most 65535 bytes of whole CR LF lines,
// kept in memory and mirrored to the file after every line. Safe to write from any thread.
#include "platform/fs/Files.h"
#include "platform/fs/UniqueFd.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pinftpd {

class CServerLog {
public:
    static constexpr std::size_t kWindowSize = 65536;  // the file holds fewer bytes than this

    CServerLog() = default;
    ~CServerLog();
    CServerLog(const CServerLog&) = delete;
    CServerLog& operator=(const CServerLog&) = delete;

    // Opens, keeps or closes the file for the configured path: an empty path closes it, the
    // open file's own path in any letter case keeps it. An existing file keeps its content
    // (its last 65536 bytes). Fails (EBUSY: another server holds it) with no file open.
    platform::FileResult open(const std::string& path);
    // Appends one line (CR LF is added unless the text ends in it) and drops the oldest
    // whole lines when the window would overflow. Control characters inside the line (text
    // from the network may carry them) are written escaped, so that every line of the file is
    // one written line. Does nothing while no file is open.
    void write(std::string_view text);
    void close();
    // Also writes every line, with a plain LF, to `fd` (-1: nowhere), whether or not a file
    // is open: the headless server's lines for the journal.
    void echoTo(int fd);

    bool isOpen() const;

private:
    void closeLocked();

    mutable std::mutex lock_;
    platform::UniqueFd fd_;
    // The window is the `used_` bytes from `begin_` in a buffer of twice its size: dropping
    // old lines moves `begin_`, and the bytes move to the front only once the end is reached.
    std::vector<char> window_;
    std::size_t begin_ = 0;
    std::size_t used_ = 0;
    bool inSync_ = true;  // the file holds exactly the used bytes of the window
    std::string openName_;
    int echoFd_ = -1;
};

}  // namespace pinftpd
