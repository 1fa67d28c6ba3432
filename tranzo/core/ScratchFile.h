#pragma once
// A file in the temporary folder that must not outlive the step that made it: removed when
// the object goes, unless it was moved away. A folder of one run's own files in it, removed
// with whatever it still holds.
#include <string>

#include "platform/fs/UniqueFd.h"

namespace tranzo {

class ScratchFile {
public:
    ScratchFile() = default;
    explicit ScratchFile(std::string path) : path_(std::move(path)) {}
    ~ScratchFile();
    ScratchFile(ScratchFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    // The file has been moved to its target; nothing is left to remove.
    void moved() { path_.clear(); }

private:
    void remove();
    std::string path_;
};

class ScratchFolder {
public:
    // A new folder only this user may enter, inside `parent`; empty() when none could be made.
    // The folder is locked for as long as the object lives. The folders of earlier runs whose
    // lock nobody holds any more (their process was killed) are removed first.
    explicit ScratchFolder(const std::string& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }

private:
    std::string path_;
    platform::UniqueFd lock_;
};

}  // namespace tranzo
