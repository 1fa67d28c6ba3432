#pragma once
// The free space of a destination for a run that writes one file after the other. The system
// is asked once for every 64 MiB the run counts, and again for every file once the space left
// comes within that of the file's size: far from full, the files counted since the last answer
// cannot have used the space up; close to full, each file is checked against a fresh answer.
#include <cstdint>
#include <functional>
#include <string>

namespace tranzo {

class FreeSpace {
public:
    using Query = std::function<std::uint64_t(const std::string&)>;  // free bytes of a folder, 0 when unknown

    FreeSpace(std::string folder, Query query) : folder_(std::move(folder)), query_(std::move(query)) {}

    // Whether a file of `size` bytes fits, never when the space is unknown or none is left;
    // a file that fits is counted as written.
    bool fits(std::uint64_t size);

private:
    static constexpr std::uint64_t kAskEvery = 64 << 20;

    std::string folder_;
    Query query_;
    bool asked_ = false;
    std::uint64_t left_ = 0;   // the last answer, less what was counted since
    std::uint64_t since_ = 0;  // bytes counted since the last answer
};

}  // namespace tranzo
