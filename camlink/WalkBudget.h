#pragma once
// How far a reader walks the structure of a card file. Card bytes come from outside (a camera,
// a card reader, a phone), and a damaged or made-up file must cost a reader no more than a
// real one would: each chunk, box, segment or IFD entry it looks at takes a step and the bytes
// of its header it reads. Once either is spent, the reader stops and answers as for a file
// without what it looked for; the file itself is saved whole all the same.
#include <cstdint>

namespace camlink {

struct WalkLimits {
    std::uint32_t steps = 0;
    std::uint64_t bytes = 0;
};

class WalkBudget {
public:
    explicit WalkBudget(WalkLimits limits) : limits_(limits) {}

    // One more step that reads `bytes` of headers; false, and nothing taken, when it would
    // overspend.
    [[nodiscard]] bool take(std::uint64_t bytes) {
        if (steps_ == limits_.steps || bytes > limits_.bytes - bytes_) return false;
        ++steps_;
        bytes_ += bytes;
        return true;
    }

    std::uint32_t steps() const { return steps_; }
    std::uint64_t bytes() const { return bytes_; }

private:
    WalkLimits limits_;
    std::uint32_t steps_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace camlink
