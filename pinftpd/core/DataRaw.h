#pragma once
// The file of one upload while it arrives, filled piece by piece from the data connection.
// It is made without a name (O_TMPFILE) and linked under its final name only when complete,
// so an unfinished upload is never seen, not even after a crash. Where the file system
// cannot make unnamed files, it is "NPX" + four hex digits + ".TMP" beside the target.
// The bytes are received into a buffer of the receiving thread, touched once when it is made, and
// written from there as they come: large receives and writes, and no memory to fault in per upload.
#include "platform/fs/UniqueFd.h"
#include "platform/net/AsyncSocket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pinftpd {

class CDataRaw {
public:
    enum class Outcome { MoreLater, End, Failed };
    using Log = std::function<void(std::string_view)>;
    // Large enough that a receive takes what a busy socket holds, small enough to stay in the
    // processor's cache between the receive and the write.
    static constexpr std::size_t kBufferSize = 256 * 1024;

    CDataRaw() = default;
    ~CDataRaw();  // a named temporary file that was not stored is deleted
    CDataRaw(const CDataRaw&) = delete;
    CDataRaw& operator=(const CDataRaw&) = delete;

    // Makes the file in the folder open as `folderFd`, which must stay open while this object
    // lives; diagnostics go to `log`.
    bool open(int folderFd, const Log& log);
    // Receives what the socket has (or, draining, until it has nothing more) and writes it.
    Outcome receiveAndWrite(platform::AsyncSocket& from, bool drain, const Log& log);
    // Gives the file the name `name` in its folder without replacing anything: 0, EEXIST when
    // the name was taken meanwhile, or another errno value.
    int nameAs(const std::string& name);
    // Brings the file's data to the disk before it is named; false (with the diagnostic)
    // when the disk reports an error.
    bool syncData(const Log& log);
    // Brings the folder's entries (the new name, and older files moved aside) to the disk; on
    // failure (with the diagnostic) the name `name` is taken away again.
    bool syncName(const std::string& name, const Log& log);
    // Closes the stored file; false (with the diagnostic) when the close reports an error.
    bool closeFile(const Log& log);

    // The temporary file's name; empty for an unnamed file.
    const std::string& temporaryName() const { return temporaryName_; }

private:
    int linkUnnamed(const std::string& name);

    int folderFd_ = -1;
    platform::UniqueFd fd_;
    std::string temporaryName_;
    bool named_ = false;  // stored under its final name
};

}  // namespace pinftpd
