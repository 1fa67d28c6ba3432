/*
 * Lets the user reach a folder by drive, by tree or by typing, with path_ as the value that ties
 * the three together. A drive choice changes path_ through the drive list and then refills the
 * tree; a folder choice goes through the tree first and path_ is copied from it. Both end by
 * writing path_ into the edit field. Typed text travels the other way only on OK.
 */
#include "pinftpd/ui/FolderDlg.h"

#include <unistd.h>

#include <filesystem>

#include "pinftpd/ui/ServerIds.h"
#include "platform/fs/Files.h"

namespace pinftpd {
namespace {

using ui::Notification;

// The process's current directory, "/" when it has none any more.
std::string currentDirectory() {
    char buffer[1024];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

// An absolute path without empty, "." or ".." parts and without a trailing slash, so that
// the tree shows each folder once.
std::string normalized(const std::string& path) {
    // Joining drops the current directory when `path` is absolute, so it matters for relative
    // input only. In "/home", "a/../b/" becomes "/home/b/", and the loop then cuts the slash; a
    // lone "/" is kept. Symbolic links are not resolved.
    std::string clean = (std::filesystem::path(currentDirectory()) / path).lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

}  // namespace

CFolderDlg::CFolderDlg(const platform::Resources& resources, ui::Desktop& desktop, std::string path,
                       DriveSources sources)
    : Dialog(*resources.dialog(ids::kFolderDialog), desktop),
      resources_(resources),
      path_(std::move(path)),
      drives_(control(ids::kDriveList), std::move(sources),
              [this] {
                  messageBox(std::string(resources_.string(ids::kDriveNotReadyText)),
                             std::string(resources_.string(ids::kTitleText)), ui::MessageIcon::Error);
              }),
      tree_(control(ids::kFolderTree)) {}

bool CFolderDlg::onInitDialog() {
    // A file's path is accepted too; it becomes the deepest line of the tree, with no subfolders
    // below it.
    if (path_.empty() || !(platform::folderExists(path_) || platform::fileExists(path_))) path_ = currentDirectory();
    path_ = normalized(path_);
    drives_.fill(path_);
    tree_.fill(path_);
    showPath();
    return true;
}

void CFolderDlg::onCommand(int id, Notification notification) {
    if (id == ids::kDriveList && notification == Notification::SelectionChanged)
        selectDrive(control(ids::kDriveList).selection());
    else if (id == ids::kFolderTree && notification == Notification::DoubleClicked)
        openSelected();
    else
        Dialog::onCommand(id, notification);
}

void CFolderDlg::onOK() {
    path_ = control(ids::kFolderPath).text();
    endDialog(ui::IDOK);
}

bool CFolderDlg::onEnterKey(int focusId) {
    if (focusId == ids::kDriveList) selectDrive(control(ids::kDriveList).selection());
    else if (focusId == ids::kFolderTree) openSelected();
    else return false;
    return true;
}

bool CFolderDlg::onCharacter(int id, std::string_view character) {
    if (id == ids::kFolderTree) tree_.moveToTyped(character);
    return false;  // the list's own search follows
}

void CFolderDlg::selectDrive(int index) {
    // On false path_ has not changed, so the tree and the edit field still agree with it.
    if (!drives_.select(index, path_)) return;
    tree_.fill(path_);
    showPath();
}

void CFolderDlg::openSelected() {
    tree_.openSelected();
    // With no line selected the tree keeps its folder, and the edit field returns to that folder's
    // path, replacing typed text.
    path_ = tree_.currentPath();
    showPath();
}

void CFolderDlg::showPath() { control(ids::kFolderPath).setText(path_); }

}  // namespace pinftpd
