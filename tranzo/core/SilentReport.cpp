/*
 * Counts saved files with or without a sink, but builds text only for one. With A and B left, the
 * summary ends in "2 left for their kind: A, B".
 */
#include "tranzo/core/SilentReport.h"

namespace tranzo {

void SilentReport::saved(const std::string& cameraName, const std::string& target) {
    ++saved_;
    if (sink_) sink_(cameraName + " -> " + target);
}

void SilentReport::finish() const {
    if (!sink_) return;
    std::string line = std::to_string(saved_) + " saved, " + std::to_string(savedBefore_) +
                       " skipped as saved before, " + std::to_string(left_.size()) + " left for their kind";
    for (std::size_t i = 0; i < left_.size(); ++i) line += (i == 0 ? ": " : ", ") + left_[i];
    sink_(line);
}

}  // namespace tranzo
