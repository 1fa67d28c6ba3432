#pragma once
// Error messages of the resource compiler in the "file:line: message" form that editors and
// build logs link to the place.
#include <ostream>
#include <string>
#include <string_view>

namespace rescomp {

class Diagnostics {
public:
    explicit Diagnostics(std::ostream& out) : out_(out) {}

    void error(std::string_view file, int line, std::string_view message) {
        out_ << file << ':' << line << ": " << message << '\n';
        ++errors_;
    }
    // For faults of a whole file or folder, which have no line.
    void error(std::string_view file, std::string_view message) {
        out_ << file << ": " << message << '\n';
        ++errors_;
    }
    int errorCount() const { return errors_; }

private:
    std::ostream& out_;
    int errors_ = 0;
};

}  // namespace rescomp
