/*
 * Splits the file name at its last slash, opens the folder below the root and checks what already
 * holds the name. The descriptor and name are kept even when the result is NotAFile.
 */
#include "pinftpd/core/UploadFolder.h"

#include "platform/fs/Beneath.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace pinftpd {

UploadFolder::Problem UploadFolder::open(const std::string& root, const std::string& below,
                                         const std::string& fileName) {
    *this = UploadFolder();
    // With `below` "DCIM" and the file name "100/A.JPG", the folder is "DCIM/100" and the leaf
    // "A.JPG".
    const std::size_t slash = fileName.rfind('/');
    const std::string leaf = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? below : below + "/" + fileName.substr(0, slash);
    const platform::UniqueFd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) return Problem::NoFolder;
    platform::BeneathResult opened = platform::openFolderBeneath(rootFd.get(), folder);
    if (!opened.ok()) return Problem::NoFolder;
    fd_ = std::move(opened.fd);
    name_ = leaf;
    // Only a plain file is ever moved aside; whatever else holds the name keeps it.
    struct stat st{};
    // A symbolic link is judged itself, not its target, so it is refused. A failing fstatat lets
    // the name pass, as for a new file.
    if (leaf.empty() || leaf == "." ||
        (::fstatat(fd_.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)))
        return Problem::NotAFile;
    return Problem::None;
}

}  // namespace pinftpd
