/*
 * Presents one path and its subfolders as flat list lines whose text encodes depth, state and
 * name. Indentation, image and displayed name are all derived from that text. fill() builds the
 * lines, pathOf() turns a line back into a full path, and openSelected() feeds that path to fill()
 * again.
 */
#include "pinftpd/ui/FolderList.h"

#include <cstdio>
#include <filesystem>

#include "pinftpd/ui/ServerIds.h"
#include "ui/model/TextRules.h"

namespace pinftpd {
namespace {

constexpr int kIndentPerDepth = 10;  // pixels
constexpr int kImageWidth = 16;
constexpr std::uint32_t kFolderTransparent = 0xFF0000;
constexpr std::size_t kNameStart = 3;  // two depth digits and the state letter come first

// entry(2, 'c', "logs") gives "02clogs". Depths up to 99 fit the two digits that depthOf() reads
// back and kNameStart skips.
std::string entry(int depth, char state, std::string_view name) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d%c", depth, state);
    return prefix + std::string(name);
}

int depthOf(const std::string& text) { return text.size() >= 2 ? (text[0] - '0') * 10 + (text[1] - '0') : 0; }
bool isOpen(const std::string& text) { return text.size() > 2 && text[2] == 'o'; }
std::string_view nameOf(const std::string& text) {
    // The minimum keeps substr() from throwing on a text shorter than the prefix.
    return std::string_view(text).substr(std::min(text.size(), kNameStart));
}

ui::ListItem itemOf(const std::string& text) {
    ui::ListItem item;
    item.text = text;
    item.display = std::string(nameOf(text));
    item.indent = depthOf(text) * kIndentPerDepth;
    item.image = ui::ImageRef{platform::ImageKind::Bitmap, ids::kFolderBitmap, isOpen(text) ? 1 : 0, kImageWidth,
                              kFolderTransparent};
    return item;
}

}  // namespace

CFolderList::CFolderList(ui::Control& list) : list_(list) {}

void CFolderList::fill(const std::string& path) {
    entries_.clear();
    int depth = 0;
    std::size_t start = 0;
    // "/home/data" yields "00o/", "01ohome" and, after the loop, "02odata". For "/" nothing is
    // left after the loop, so no empty line is added. `path` should be absolute and normalized,
    // since a doubled slash would give a line without a name.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        std::string name = path.substr(start, slash - start);
        if (depth == 0) name += '/';
        entries_.push_back(entry(depth++, 'o', name));
        start = slash + 1;
    }
    if (start < path.size()) entries_.push_back(entry(depth++, 'o', path.substr(start)));
    const int pathEntries = depth;

    std::error_code error;
    // The error_code forms end the listing on a failure instead of throwing. An entry whose kind
    // cannot be read has its own error variable, so it is skipped and the listing goes on.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError)) entries_.push_back(entry(pathEntries, 'c', it->path().filename().string()));
    }

    currentPath_ = path;
    list_.clearItems();
    for (const std::string& text : entries_) list_.addItem(itemOf(text));
    // Path lines have smaller depths than the subfolders and sort before them, which puts the
    // deepest one at this position.
    list_.select(pathEntries - 1);
}

std::string CFolderList::pathOf(int index) const {
    if (index < 0 || index >= static_cast<int>(list_.items().size())) return {};
    const std::string& selected = list_.items()[index].text;
    const int depth = depthOf(selected);
    std::string path;
    for (const std::string& text : entries_) {
        // entries_ starts with the path from the root down, so stopping at the selected depth
        // leaves just the parents. For "02clogs" below "/home" that is "/" and "home/", giving
        // "/home/logs". The root's name already ends in a slash and gets no second one.
        if (depthOf(text) == depth) break;
        path += nameOf(text);
        if (depthOf(text) > 0) path += '/';
    }
    return path + std::string(nameOf(selected));
}

bool CFolderList::openSelected() {
    const std::string path = pathOf(list_.selection());
    if (path.empty()) return false;
    fill(path);
    return true;
}

void CFolderList::moveToTyped(std::string_view character) {
    const auto& items = list_.items();
    for (int i = list_.selection() + 1; i < static_cast<int>(items.size()); ++i)
        if (ui::startsWithCharNoCase(nameOf(items[i].text), character)) list_.select(i);
}

}  // namespace pinftpd
