#pragma once
// The busy pop-ups on Qt: frameless, centred on the screen, painted before the call blocks the
// event loop; the wait cursor for as long.
#include "pinovarescue/core/Wizard.h"
#include "ui/qt/QtDesktop.h"

namespace pinovarescue {

class QtBusyDisplay final : public BusyDisplay {
public:
    explicit QtBusyDisplay(ui::qt::QtDesktop& desktop) : desktop_(desktop) {}
    void waitCursor(bool on) override;
    void begin(ui::Dialog& popup) override;
    void end(ui::Dialog& popup) override;

private:
    ui::qt::QtDesktop& desktop_;
};

}  // namespace pinovarescue
