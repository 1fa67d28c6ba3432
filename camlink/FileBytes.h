#pragma once
// Whole-file reads and writes for the stand-ins; failures come back as errno values.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace camlink {

// Reads the whole file (at most `limit` bytes; EFBIG beyond). 0 or the errno value.
int readFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t limit = UINT32_MAX);
// Reads up to `length` bytes from the start of the file.
int readFileStart(const std::string& path, std::size_t length, std::vector<std::uint8_t>& out);
// Writes the bytes to `path`: creates it (exclusively when asked, else replacing what is
// there) and removes a partly written file. 0 or the errno value.
int writeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, bool exclusive);
// Replaces the file at `path` by the bytes through a file written beside it and renamed over
// it, so that the old or the new content is there at every moment; keeps its permissions.
int replaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace camlink
