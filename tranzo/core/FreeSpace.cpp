/*
 * Answers from a running count between queries.
 */
#include "tranzo/core/FreeSpace.h"

namespace tranzo {

bool FreeSpace::fits(std::uint64_t size) {
    // left_ < size is tested first, since the unsigned subtraction would wrap.
    if (!asked_ || since_ >= kAskEvery || left_ < size || left_ - size < kAskEvery) {
        left_ = query_(folder_);
        since_ = 0;
        asked_ = true;
    }
    if (left_ == 0 || left_ < size) return false;
    left_ -= size;
    since_ += size;
    return true;
}

}  // namespace tranzo
