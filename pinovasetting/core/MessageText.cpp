/*
 * Fills and trims message texts for display.
 */
#include "pinovasetting/core/MessageText.h"

namespace pinovasetting {

std::string formatText(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Inserted values are not searched again, so a "%s" inside one stays as text; once the
        // values run out, further places are copied unchanged.
        if (pattern.compare(i, 2, "%s") == 0 && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string firstLine(std::string_view message) {
    std::string line(message.substr(0, message.find('\n')));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace pinovasetting
