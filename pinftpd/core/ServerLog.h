#pragma once
// The server's log file: a rolling window of at most 65535 bytes of whole CR LF lines, kept
// in memory. Safe to write from any thread.
//
// A writer thread of the log's own brings the file up to the window, so that no caller waits
// for the disk: it appends the new lines while nothing was dropped since the file last matched
// the window, and rewrites the whole window otherwise, in one write from the ring that holds it.
// A line after a quiet moment is written at once; lines that come soon after a write wait for
// the ones behind them, up to kGather after it, so that the lines of busy uploads cost one write
// and one wake-up per moment, not one each. flush(), open() of another file, close() and the
// destructor cut that short and wait for the file and the echo to hold every line written
// before them, so a clean stop or a switch of files loses nothing; a killed process loses the
// lines its writer had not written yet, at most those of the last moment.
#include "platform/fs/Files.h"
#include "platform/fs/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pinftpd {

class CServerLog {
public:
    static constexpr std::size_t kWindowSize = 65536;  // the file holds fewer bytes than this

    CServerLog();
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
    // `echoText`, when not empty, is what the echo shows in place of `text`.
    void write(std::string_view text, std::string_view echoText = {});
    // Returns once the file and the echo hold every line written before the call.
    void flush();
    void close();
    // Also writes every line, with a plain LF, to `fd` (-1: nowhere), whether or not a file
    // is open: the headless server's lines for the journal.
    void echoTo(int fd);

    bool isOpen() const;

private:
    // How long after a write the lines that follow it are gathered before the next one.
    static constexpr std::chrono::milliseconds kGather{2};

    void writeFile();  // the writer thread
    void append(std::string_view line);
    void dropFor(std::size_t size);
    // Waits until the writer has written every line and is idle.
    void drainLocked(std::unique_lock<std::mutex>& guard);
    void closeLocked(std::unique_lock<std::mutex>& guard);
    // Under the lock, after the file or the echo changed.
    void noteDestinations();

    mutable std::mutex lock_;
    std::condition_variable linesWritten_;  // for the writer: lines to write, or the end
    std::condition_variable hurried_;       // for the writer: a flush or the end cuts the gathering short
    std::condition_variable caughtUp_;      // for flush and for lines that wait for room: a write is done
    platform::UniqueFd fd_;
    // The window is the bytes at positions [begin_, end_) of a ring of twice its size (a
    // position p lives at p % kRingSize), so the writer writes straight from the ring while
    // new lines go in behind; a line waits only if it would overwrite what is being written.
    static constexpr std::size_t kRingSize = 2 * kWindowSize;
    std::vector<char> ring_;
    std::uint64_t begin_ = 0;
    std::uint64_t end_ = 0;
    std::uint64_t writingFrom_ = 0;  // the first position the write under way reads
    bool writing_ = false;
    std::string openName_;
    int echoFd_ = -1;
    // Whether a file or the echo is there, read without the lock: a line is escaped only when
    // it goes somewhere (the check under the lock decides; this only skips the work).
    std::atomic<bool> hasDestination_{false};
    std::string echo_;  // the echo lines the writer has not taken yet

    // What the file holds once the writer's last write is done: the window up to position
    // `inFile_`, unless lines were dropped since (`rewrite_`); `fileSize_` is its length, or
    // kUnknownSize after a failed write, which the next rewrite cuts to the window.
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);
    std::uint64_t inFile_ = 0;
    bool rewrite_ = false;
    std::size_t fileSize_ = 0;

    // Lines counted as they are written, as the writer takes them, and once they are out.
    std::uint64_t written_ = 0;
    std::uint64_t taken_ = 0;
    std::uint64_t done_ = 0;
    bool hurry_ = false;
    bool ending_ = false;
    std::thread writer_;  // last: it starts once everything above is set up
};

}  // namespace pinftpd
