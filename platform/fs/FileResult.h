#pragma once
// The outcome of a file operation, as a value the caller cannot ignore.

namespace platform {

// 0 on success, else the errno value of the failure.
struct [[nodiscard]] FileResult {
    int error = 0;
    bool ok() const { return error == 0; }
};

}  // namespace platform
