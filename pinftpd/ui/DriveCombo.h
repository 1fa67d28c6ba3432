#pragma once
// The folder picker's drive list: one line per mounted drive, drawn with its type's image,
// and the choice of a drive, which falls back to the previous drive (or the system drive)
// when the chosen one is not there any more.
#include <functional>
#include <string>
#include <vector>

#include "pinftpd/ui/MountedDrives.h"
#include "ui/model/Control.h"

namespace pinftpd {

class CDriveCombo {
public:
    // `notReady` tells the user that a chosen drive cannot be used.
    CDriveCombo(ui::Control& list, DriveSources sources, std::function<void()> notReady);

    // Reads the drives and selects the one holding `path` (the system drive when none does).
    void fill(const std::string& path);
    // The user chose drive `index`. True when a drive is selected afterwards: `path` is then
    // the chosen drive's root, or, when that is not there, unchanged with the previous drive
    // selected again, or the system drive's root once `path` is gone too.
    bool select(int index, std::string& path);

    const std::vector<Drive>& drives() const { return drives_; }
    int currentIndex() const { return current_; }

private:
    ui::Control& list_;
    DriveSources sources_;
    std::function<void()> notReady_;
    std::vector<Drive> drives_;
    int current_ = -1;
    int system_ = -1;
};

}  // namespace pinftpd
