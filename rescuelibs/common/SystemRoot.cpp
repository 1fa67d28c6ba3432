#include "rescuelibs/common/SystemRoot.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/fs/FdIo.h"
#include "platform/fs/UniqueFd.h"

namespace rescue {
namespace {

// Without its trailing slashes "/tmp/x/" joins cleanly with "/etc", and "/" becomes empty, the
// same as unset. The view points into the environment, so callers use it at once.
std::string_view root() {
    const char* value = std::getenv("VEXLO_SYSTEM_ROOT");
    std::string_view text = value ? value : "";
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string systemPath(std::string_view absolutePath) { return std::string(root()) + std::string(absolutePath); }

bool onRealRoot() { return root().empty(); }

// A name may lead anywhere (a pipe that never ends, a device that never stops): only a
// regular file is read, opened without waiting for a writer, and only up to the limit.
std::optional<std::string> readTextFile(const std::string& path) {
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st{};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string text(kTextFileLimit + 1, '\0');
    const platform::ReadResult read = platform::readAll(fd.get(), text.data(), text.size());
    if (!read.ok() || read.bytes > kTextFileLimit) return std::nullopt;
    text.resize(read.bytes);
    return text;
}

}  // namespace rescue
