/*
 * Keeps at most one completion notice, replacing the older one.
 */
#include "tranzo/ui/Notices.h"

namespace tranzo {

class TransferNotice::Dlg final : public ui::Dialog {
public:
    using Dialog::Dialog;

private:
    // Only the window goes here; the object stays until closeIfOpen, so the handler never frees
    // its own dialog.
    void onOK() override { destroy(); }
    void onCancel() override { destroy(); }
};

void TransferNotice::show(const platform::DialogTemplate& resource) {
    closeIfOpen();
    dialog_ = std::make_unique<Dlg>(resource, desktop_);
    dialog_->createModeless();
}

void TransferNotice::closeIfOpen() {
    if (dialog_) dialog_->destroy();
    dialog_.reset();
}

}  // namespace tranzo
