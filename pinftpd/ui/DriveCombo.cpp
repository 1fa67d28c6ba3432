/*
 * Shows the mounted drives in a list control and keeps track of which one is in effect, so that a
 * choice that fails can be taken back. fill() has to run before select(), which checks its index
 * against the drives read there. Both use positions in drives_ as positions in the list.
 */
#include "pinftpd/ui/DriveCombo.h"

#include "pinftpd/ui/ServerIds.h"
#include "platform/fs/Files.h"

namespace pinftpd {
namespace {

constexpr int kImageWidth = 16;
constexpr std::uint32_t kDriveTransparent = 0x0000FF;

bool exists(const std::string& path) { return platform::folderExists(path) || platform::fileExists(path); }

// A drive's line: the type digit, the root, a blank and the display name.
std::string itemText(const Drive& drive) {
    // One digit, so types must stay within 0 to 9: a fixed drive (3) at "/home" named "data" gives
    // "3/home data".
    return std::string(1, static_cast<char>('0' + drive.type)) + drive.root + " " + drive.name;
}

}  // namespace

CDriveCombo::CDriveCombo(ui::Control& list, DriveSources sources, std::function<void()> notReady)
    : list_(list), sources_(std::move(sources)), notReady_(std::move(notReady)) {}

void CDriveCombo::fill(const std::string& path) {
    drives_ = mountedDrives(sources_);
    system_ = driveHolding(drives_, "/");
    const int holding = driveHolding(drives_, path);
    list_.clearItems();
    for (const Drive& drive : drives_) {
        ui::ListItem item;
        item.text = itemText(drive);
        item.display = drive.name.empty() ? drive.root : drive.root + " " + drive.name;
        // Types 2 to 5 pick images 0 to 3 of the bitmap; other types get no image.
        if (drive.type >= DriveRemovable && drive.type <= DriveCdRom)
            item.image = ui::ImageRef{platform::ImageKind::Bitmap, ids::kDriveBitmap, drive.type - DriveRemovable,
                                      kImageWidth, kDriveTransparent};
        list_.addItem(std::move(item));
    }
    // system_ is a valid index here because mountedDrives() adds "/" when the table lacks it.
    current_ = holding >= 0 ? holding : system_;
    list_.select(current_);
}

bool CDriveCombo::select(int index, std::string& path) {
    if (index < 0 || index >= static_cast<int>(drives_.size())) return false;
    if (platform::folderExists(drives_[index].root)) {
        path = drives_[index].root;
        current_ = index;
        return true;
    }
    notReady_();
    // While `path` still exists only the list's selection has to go back; otherwise both move to
    // the system drive.
    if (!exists(path)) {
        if (!platform::folderExists(drives_[system_].root)) return false;
        path = drives_[system_].root;
        current_ = system_;
    }
    list_.select(current_);
    return true;
}

}  // namespace pinftpd
