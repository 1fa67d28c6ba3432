#pragma once
// The folder one upload goes into, opened below the root folder so that neither the camera's
// path nor a symbolic link inside the root leads out of it. Everything the file store does
// afterwards (the temporary file, moving an older file aside, the final name) happens
// relative to this descriptor.
#include "platform/fs/UniqueFd.h"

#include <string>

namespace pinftpd {

class UploadFolder {
public:
    enum class Problem {
        None,
        NoFolder,  // the folder is missing, is no folder, or would lie outside the root
        NotAFile,  // the file name is held by a folder or another entry that is no plain file
    };

    // Opens the folder of `fileName` (whose leading parts may name subfolders) in the folder
    // `below` the root folder `root`.
    Problem open(const std::string& root, const std::string& below, const std::string& fileName);

    int fd() const { return fd_.get(); }
    // The file's own name inside the folder.
    const std::string& name() const { return name_; }

private:
    platform::UniqueFd fd_;
    std::string name_;
};

}  // namespace pinftpd
