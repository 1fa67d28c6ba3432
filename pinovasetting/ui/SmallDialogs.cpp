/*
 * Shows and destroys a modeless window around a blocking call; window_ makes a repeated begin or
 * end do nothing, so the hooks stay paired.
 */
#include "pinovasetting/ui/SmallDialogs.h"

namespace pinovasetting {

void CConnectingDlg::begin() {
    if (window_) return;
    window_ = std::make_unique<ui::Dialog>(context_.dialog(kConnectingDialog), context_.desktop);
    window_->setIcon(kProgramIcon);
    window_->createModeless();
    if (hooks_.begin) hooks_.begin();
}

void CConnectingDlg::end() {
    if (!window_) return;
    window_->destroy();
    window_.reset();
    if (hooks_.end) hooks_.end();
}

}  // namespace pinovasetting
