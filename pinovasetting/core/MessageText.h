#pragma once
// Filling in the texts of the string table.
#include <string>
#include <string_view>
#include <vector>

namespace pinovasetting {

// Fills the "%s" places of `pattern` in order.
std::string formatText(std::string_view pattern, const std::vector<std::string>& values);
// A message's text up to its first line break, without the blanks before it.
std::string firstLine(std::string_view message);

}  // namespace pinovasetting
