/*
 * Looks up texts in the program's resources and builds the code page for their language once, on
 * first use.
 */
#include "pinovasetting/ProgramTexts.h"

#include "platform/resources/Resources.h"

namespace pinovasetting {

std::string text(unsigned id) { return std::string(platform::Resources::forProgram().string(id)); }

const CodePage& programCodePage() {
    static const CodePage page = CodePage::forLanguage(platform::Resources::forProgram().language());
    return page;
}

}  // namespace pinovasetting
