#pragma once
// What "tranzo -s --verbose" tells while it runs: one line per saved file (camera name and
// target) and, at the end, how many files were saved, skipped as saved before and left on
// the camera for their kind, with the names of those left. Without a sink it tells nothing.
#include <functional>
#include <string>
#include <vector>

namespace tranzo {

class SilentReport {
public:
    using Sink = std::function<void(const std::string& line)>;
    explicit SilentReport(Sink sink = {}) : sink_(std::move(sink)) {}

    void saved(const std::string& cameraName, const std::string& target);
    void savedBefore() { ++savedBefore_; }
    void left(const std::string& cameraName) { left_.push_back(cameraName); }
    // The closing summary, told once the run has ended.
    void finish() const;

private:
    Sink sink_;
    unsigned saved_ = 0;
    unsigned savedBefore_ = 0;
    std::vector<std::string> left_;
};

}  // namespace tranzo
