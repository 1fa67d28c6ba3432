#pragma once
// The folder picker's tree: the folders of a path from "/" down, shown open and indented
// by their depth, followed by the subfolders of the deepest one, shown closed. Each line's
// text is its depth in two digits, 'o' (on the path) or 'c' (a subfolder) and the folder's
// name, so that the sorted list shows the path first and the subfolders after it by name.
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/Control.h"

namespace pinftpd {

class CFolderList {
public:
    explicit CFolderList(ui::Control& list);

    // Shows `path` and its subfolders and selects the deepest folder of the path. A folder
    // that cannot be listed shows its path alone.
    void fill(const std::string& path);
    // Shows the selected folder; false when nothing is selected.
    bool openSelected();
    // The full path of the line at `index` of the list; empty for no line.
    std::string pathOf(int index) const;
    const std::string& currentPath() const { return currentPath_; }
    // A character typed into the list: moves the selection over every later line whose
    // folder name starts with it, compared without regard to case, ending on the last.
    void moveToTyped(std::string_view character);

private:
    ui::Control& list_;
    std::vector<std::string> entries_;  // in the order built, not the list's sorted order
    std::string currentPath_;
};

}  // namespace pinftpd
