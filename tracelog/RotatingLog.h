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
    void rotateOrReopen();

    std::string folder_;
    std::string path_;
    off_t rotationBytes_;
    platform::UniqueFd fd_;
};

}  // namespace tracelog
