/*
 * Shows how far a download has come and turns its button into a flag that the caller polls.
 */
#include "tranzo/ui/ProgressDlg.h"

#include <string>

namespace tranzo {

ProgressDlg::ProgressDlg(const platform::DialogTemplate& resource, ui::Desktop& desktop, EventPump& pump)
    : Dialog(resource, desktop), pump_(pump) {}

void ProgressDlg::show() {
    createModeless();
    active_ = true;
}

bool ProgressDlg::onInitDialog() {
    control(kCounter).setText("/");
    return true;
}

void ProgressDlg::update(unsigned current, unsigned total) {
    pump_.drain();
    // The events just run may include the button, whose onOK destroys the window; its controls
    // must not be used after that.
    if (!active_) return;
    ui::Control& bar = control(kBar);
    // Only the low 16 bits of the total reach the bar.
    bar.setProgressRange(0, static_cast<int>(total & 0xFFFFu));
    bar.setProgress(static_cast<int>(current));
    control(kCounter).setText(std::to_string(current) + " / " + std::to_string(total));
    pump_.paintNow();
}

void ProgressDlg::close() {
    if (!ended()) onOK();
}

// The one button is the dialog's OK command, captioned Cancel.
void ProgressDlg::onOK() {
    cancelled_ = true;
    active_ = false;
    destroy();
}

}  // namespace tranzo
