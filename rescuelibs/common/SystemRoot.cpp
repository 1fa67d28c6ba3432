/*
 * Maps absolute system paths into the folder that the environment names, and reads whole files as
 * bytes.
 */
#include "rescuelibs/common/SystemRoot.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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

std::optional<std::string> readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it yields an empty string rather
    // than nothing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace rescue
