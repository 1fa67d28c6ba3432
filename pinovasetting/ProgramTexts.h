#pragma once
// The program's texts in the user's language, and the code page that goes with it.
#include <string>
#include <string_view>
#include <vector>

#include "pinovasetting/core/CodePage.h"

namespace pinovasetting {

std::string text(unsigned id);
// Fills the "%s" places of `pattern` in order.
std::string formatText(std::string_view pattern, const std::vector<std::string>& values);
// A message's text up to its first line break, without the blanks before it.
std::string firstLine(std::string_view message);
// The camera's code page for the program's language.
const CodePage& programCodePage();

}  // namespace pinovasetting
