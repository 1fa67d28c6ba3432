#pragma once
// An append-only log file that is renamed to "<file>.1" when it reaches a fixed size, so that
// at most two files of about that size exist. Several processes may append to the same file.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/fs/UniqueFd.h"

namespace tracelog {

class RotatingLog {
public:
    // Lines of other processes and their rotations are noticed within this many bytes of our
    // own lines: the file is looked at before the first line, whenever our own count says it is
    // full, and after this many bytes, not before every line.
    static constexpr off_t kCheckBytes = 4096;

    RotatingLog(std::string folder, std::string fileName, off_t rotationBytes);
    RotatingLog(const RotatingLog&) = delete;
    RotatingLog& operator=(const RotatingLog&) = delete;

    // Appends `line` in one write(2) (more only when the system takes part of it); the folder and file are made on first use. Not
    // thread-safe: callers serialise. Failures are swallowed, since logging must not
    // disturb the program.
    void append(std::string_view line);

    const std::string& path() const { return path_; }

private:
    bool open();
    // Whether the descriptor still names a file with room; notes its size.
    bool current();
    void rotateOrReopen();

    std::string folder_;
    std::string path_;
    off_t rotationBytes_;
    platform::UniqueFd fd_;
    bool sizeKnown_ = false;
    off_t size_ = 0;        // the file's size when last looked at, plus our lines since
    off_t sinceCheck_ = 0;  // bytes of our lines since then
};

}  // namespace tracelog
