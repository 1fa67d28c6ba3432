#pragma once
// The About box: the program icon, its name and version, one line on what it does, OK.
#include "platform/resources/Resources.h"
#include "ui/model/Dialog.h"

namespace pinftpd {

class CServerAboutDlg : public ui::Dialog {
public:
    CServerAboutDlg(const platform::Resources& resources, ui::Desktop& desktop);
};

}  // namespace pinftpd
