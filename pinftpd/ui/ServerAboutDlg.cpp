/*
 * Shows the About box, setting its icon on construction and filling the product version into the
 * dialog's own text when it opens.
 */
#include "pinftpd/ui/ServerAboutDlg.h"

#include "pinftpd/core/Version.h"
#include "pinftpd/ui/ServerIds.h"

namespace pinftpd {

CServerAboutDlg::CServerAboutDlg(const platform::Resources& resources, ui::Desktop& desktop)
    : Dialog(*resources.dialog(ids::kAboutDialog), desktop) {
    setIcon(ids::kProgramIcon);
}

// The version line's "%s" is the product version.
bool CServerAboutDlg::onInitDialog() {
    ui::Control& line = control(ids::kAboutVersion);
    std::string text = line.text();
    // Only the first "%s" is replaced; text without one stays as it is.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, productVersion());
    line.setText(text);
    return true;
}

}  // namespace pinftpd
