#pragma once
// The progress display of a download: "Number of files:", the counter "3 / 12", a bar and
// Cancel. Every update first lets the waiting events run, so that Cancel can be pressed
// between two files; once cancelled, updates change nothing.
#include "tranzo/ui/EventPump.h"
#include "ui/model/Dialog.h"

namespace tranzo {

class ProgressDlg final : public ui::Dialog {
public:
    static constexpr unsigned kTemplate = 126;
    static constexpr int kBar = 1534;
    static constexpr int kCounter = 1536;

    ProgressDlg(const platform::DialogTemplate& resource, ui::Desktop& desktop, EventPump& pump);

    void show();
    void update(unsigned current, unsigned total);
    bool cancelled() const { return cancelled_; }
    bool active() const { return active_; }
    // As the Cancel button does, when the window is still there.
    void close();

private:
    bool onInitDialog() override;
    void onOK() override;
    void onCancel() override {}

    EventPump& pump_;
    bool active_ = false;
    bool cancelled_ = false;
};

}  // namespace tranzo
