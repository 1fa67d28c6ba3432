/*
 * Turns a bar-separated filter string into descriptions with their pattern lists, by splitting at
 * bars and then splitting each second field at semicolons.
 */
#include "ui/model/FileFilter.h"

namespace ui {
namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::vector<FileFilter> parseFileFilter(std::string_view filter) {
    // The first "||" ends the list, so an empty field between two bars also cuts off what follows.
    if (const std::size_t end = filter.find("||"); end != std::string_view::npos) filter = filter.substr(0, end);
    const std::vector<std::string> fields = split(filter, '|');
    std::vector<FileFilter> filters;
    // A last description without a pattern field is dropped.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilter f{fields[i], {}};
        for (std::string& pattern : split(fields[i + 1], ';'))
            if (!pattern.empty()) f.patterns.push_back(std::move(pattern));
        if (!f.patterns.empty()) filters.push_back(std::move(f));
    }
    return filters;
}

}  // namespace ui
