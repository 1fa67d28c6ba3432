#pragma once
// The program's texts in the user's language, and the code page that goes with it.
#include <string>
#include <string_view>
#include <vector>

#include "pinovasetting/core/CodePage.h"
#include "pinovasetting/core/MessageText.h"

namespace pinovasetting {

std::string text(unsigned id);
// The camera's code page for the program's language.
const CodePage& programCodePage();

}  // namespace pinovasetting
