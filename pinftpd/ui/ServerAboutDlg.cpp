/*
 * Builds the About box from its dialog template and gives it the program icon.
 */
#include "pinftpd/ui/ServerAboutDlg.h"

#include "pinftpd/ui/ServerIds.h"

namespace pinftpd {

CServerAboutDlg::CServerAboutDlg(const platform::Resources& resources, ui::Desktop& desktop)
    : Dialog(*resources.dialog(ids::kAboutDialog), desktop) {
    setIcon(ids::kProgramIcon);
}

}  // namespace pinftpd
