#pragma once
// Command lines in the form the suite's programs and settings store them: one string.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line into its words the way programs of the suite's home platform split
// theirs into argv, with one difference: a backslash is an ordinary character, because paths
// here use '/'. The rule:
//   - words are separated by runs of blanks (space, tab) outside double quotes;
//   - a double quote starts or ends a quoted stretch and is itself dropped, so `a"b c"d` is
//     the one word `ab cd` and `""` is an empty word;
//   - inside a quoted stretch, two double quotes give one literal double quote.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace platform
