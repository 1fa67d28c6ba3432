#pragma once
// The two notices of a save: "Connecting to the camera." while the camera is opened, and the
// one transfer-completed notice of the program, shown after a save and removed when the next
// save starts or the camera goes.
#include <memory>

#include "ui/model/Dialog.h"

namespace tranzo {

class ConnectingDlg final : public ui::Dialog {
public:
    static constexpr unsigned kTemplate = 125;
    using Dialog::Dialog;

private:
    // Enter and Escape do not take it down; the engine does.
    void onOK() override {}
    void onCancel() override {}
};

// "Transfer has completed. ..." with OK; one at a time for the whole program.
class TransferNotice {
public:
    static constexpr unsigned kTemplate = 212;
    explicit TransferNotice(ui::Desktop& desktop) : desktop_(desktop) {}

    void show(const platform::DialogTemplate& resource);
    void closeIfOpen();
    bool open() const { return dialog_ && !dialog_->ended(); }

private:
    class Dlg;
    ui::Desktop& desktop_;
    std::unique_ptr<ui::Dialog> dialog_;
};

}  // namespace tranzo
