#pragma once
// File-dialog filters in the templates' notation: description and pattern pairs separated
// by bars and closed by two bars, "Text (*.txt)|*.txt;*.log|All Files (*.*)|*.*||".
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;  // "*.*" means every file, also one without a dot
};

std::vector<FileFilter> parseFileFilter(std::string_view filter);

}  // namespace ui
