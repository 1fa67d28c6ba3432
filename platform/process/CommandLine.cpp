/*
 * Walks the line once from left to right: the outer loop skips blanks and starts a word, the inner
 * loop collects characters until a blank outside quotes ends it.
 */
#include "platform/process/CommandLine.h"

#include <utility>

#include "platform/text/Ascii.h"

namespace platform {

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < commandLine.size() && ascii::isBlank(commandLine[i])) ++i;
        if (i == commandLine.size()) return words;
        std::string word;
        bool quoted = false;
        for (; i < commandLine.size() && (quoted || !ascii::isBlank(commandLine[i])); ++i) {
            const char c = commandLine[i];
            if (c != '"') {
                word += c;
            } else if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                // `"a""b"` gives `a"b`: the pair adds one quote and the stretch stays open.
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        }
        words.push_back(std::move(word));
    }
}

}  // namespace platform
