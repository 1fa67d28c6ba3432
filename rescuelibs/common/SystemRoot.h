#pragma once
// Where the checks find the system's files. VEXLO_SYSTEM_ROOT puts a folder in place of "/"
// (a fixture tree in tests); without it the checks read this machine.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rescue {

// `absolutePath` ("/etc/os-release") below the system root.
std::string systemPath(std::string_view absolutePath);

// True when no other root is set, so that the checks may also ask running services.
bool onRealRoot();

// Larger files are no settings or system description the checks read.
inline constexpr std::size_t kTextFileLimit = 1 << 20;

// The whole content of a small text file; nothing when it cannot be read, is not a regular
// file or is larger than the limit.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace rescue
