/*
 * Reads skin definitions from disk into a list and lets the user pick one with a live preview. The
 * dialog adds the entries to its list box in vector order, so a row number is also an index into
 * skins_. A change of row only stores that index and invalidates the preview; onPaint then builds
 * the picture when it is needed. The path in current_ decides the row highlighted at the start and
 * changes only in onOK.
 */
#include "tranzo/ui/BackgroundDlg.h"

#include <algorithm>
#include <filesystem>

#include "platform/fs/PathNames.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Ascii.h"
#include "tranzo/ui/Skin.h"

namespace tranzo {

std::vector<SkinEntry> findSkins(const std::string& programFolder, std::optional<int> screenDepth) {
    namespace fs = std::filesystem;
    const std::string skins = platform::joinPath(programFolder, kSkinsFolder);
    std::vector<std::string> files;
    // The error code keeps a missing or unreadable folder from throwing; the loop ends and the
    // files gathered so far are used.
    std::error_code error;
    for (fs::directory_iterator it(skins, error), end; !error && it != end; it.increment(error))
        if (!it->is_directory(error)) files.push_back(it->path().string());
    // Directory iteration has no defined order, so sorting keeps the rows stable between runs.
    std::sort(files.begin(), files.end());
    std::vector<SkinEntry> entries;
    for (const std::string& file : files) {
        // A file that fails to load is read as an empty definition and still gets a row.
        const platform::IniFile ini = platform::IniFile::load(file).value_or(platform::IniFile{});
        const SkinDefinition skin = readSkinDefinition(ini, programFolder, screenDepth);
        entries.push_back({file, skin.name, skin.imageFolder + skin.sample, skin});
    }
    return entries;
}

ui::PixelRect previewRect(int w, int h, int pw, int ph) {
    if (pw <= 0 || ph <= 0) return {0, 0, w, h};
    int marginX = 0, marginY = 0;
    if (pw < w && ph < h) {
        marginX = (w - pw) / 2;
        marginY = (h - ph) / 2;
    } else {
        // The smaller factor wins so that nothing is cut off. A 400 x 100 picture in a 200 x 100
        // box has sx 0.5 and sy 1, so it becomes 200 x 50 with marginY 25.
        const double sx = double(w) / pw;
        const double sy = double(h) / ph;
        if (sx > sy) marginX = (w - static_cast<int>(pw * sy)) / 2;
        else marginY = (h - static_cast<int>(ph * sx)) / 2;
    }
    return {marginX, marginY, w - 2 * marginX, h - 2 * marginY};
}

BackgroundDlg::BackgroundDlg(const platform::DialogTemplate& resource, ui::Desktop& desktop,
                             std::vector<SkinEntry> skins, std::string current)
    : Dialog(resource, desktop), skins_(std::move(skins)), current_(std::move(current)) {}

bool BackgroundDlg::onInitDialog() {
    ui::Control& list = control(kList);
    for (std::size_t i = 0; i < skins_.size(); ++i) {
        list.addItem(skins_[i].name);
        // Without a match selected_ stays 0, the first row.
        if (platform::ascii::equalsNoCase(skins_[i].definition, current_)) selected_ = static_cast<int>(i);
    }
    if (!skins_.empty()) list.select(selected_);
    return true;
}

void BackgroundDlg::onCommand(int id, ui::Notification notification) {
    if (id == kList && notification == ui::Notification::SelectionChanged) {
        selected_ = control(kList).selection();
        control(kPreview).invalidate();
        return;
    }
    Dialog::onCommand(id, notification);
}

void BackgroundDlg::onOK() {
    const int selection = control(kList).selection();
    if (selection >= 0 && selection < static_cast<int>(skins_.size())) current_ = skins_[selection].definition;
    endDialog(ui::IDOK);
}

void BackgroundDlg::onPaint(int id, ui::Painter& painter) {
    if (id != kPreview) return;
    painter.fillRect({0, 0, painter.width(), painter.height()}, kDesktopColour);
    if (selected_ < 0 || selected_ >= static_cast<int>(skins_.size())) return;
    // skins_ is fixed after construction, so the index is enough to tell whether preview_ is still
    // current. It is recorded even when both sources give no picture, which avoids another attempt
    // at each repaint.
    if (previewOf_ != selected_) {
        const SkinEntry& entry = skins_[selected_];
        preview_ = skinPreview(entry.skin, kDesktopColour);
        if (!preview_) preview_ = pictureFromFile(entry.sample);
        previewOf_ = selected_;
    }
    if (!preview_) return;
    painter.drawPicture(*preview_, previewRect(painter.width(), painter.height(), preview_->width, preview_->height));
}

}  // namespace tranzo
