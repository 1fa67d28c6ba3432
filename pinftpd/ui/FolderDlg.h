#pragma once
// The folder picker: the chosen path in an edit field, the path's folders as a tree with
// the subfolders of the deepest one, and the list of drives. OK answers the edit's text as
// typed; the control window creates the folder when it applies the path.
#include <string>
#include <string_view>

#include "pinftpd/ui/DriveCombo.h"
#include "pinftpd/ui/FolderList.h"
#include "platform/resources/Resources.h"
#include "ui/model/Dialog.h"

namespace pinftpd {

class CFolderDlg : public ui::Dialog {
public:
    // Opens on `path`; an empty or missing path opens on the current directory.
    CFolderDlg(const platform::Resources& resources, ui::Desktop& desktop, std::string path,
               DriveSources sources = {});

    // After OK: the chosen path.
    const std::string& path() const { return path_; }
    const CDriveCombo& drives() const { return drives_; }
    const CFolderList& tree() const { return tree_; }

protected:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;
    void onOK() override;
    // Enter in the drive list chooses the drive, in the tree it opens the folder.
    bool onEnterKey(int focusId) override;
    bool onCharacter(int id, std::string_view character) override;

private:
    void selectDrive(int index);
    void openSelected();
    void showPath();

    const platform::Resources& resources_;
    std::string path_;
    CDriveCombo drives_;
    CFolderList tree_;
};

}  // namespace pinftpd
