/*
 * Shows a set of page dialogs one at a time with shared OK, Cancel and Apply buttons. Pages point
 * back to the sheet once added, and their OK, Cancel and modified state go through it; the sheet
 * holds plain pointers and does not own the pages. A page is initialized at the latest when it is
 * first activated, and only initialized pages take part in applying and resetting.
 */
#include "ui/model/PropertySheet.h"

#include "platform/resources/StyleFlags.h"

namespace ui {
namespace {

using platform::ControlTemplate;
using platform::ImageKind;
using namespace platform;

// The sheet's own buttons; the renderer places them below the largest page.
constexpr std::uint32_t buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr ControlTemplate sheetButtons[] = {
    {IDOK, ControlKind::DefaultPushButton, "OK", ImageKind::None, 0, buttonStyle | BS_DEFPUSHBUTTON, 0, 0, 0, 50, 14},
    {IDCANCEL, ControlKind::PushButton, "Cancel", ImageKind::None, 0, buttonStyle, 0, 0, 0, 50, 14},
    {ID_APPLY_NOW, ControlKind::PushButton, "&Apply", ImageKind::None, 0, buttonStyle | WS_DISABLED, 0, 0, 0, 50, 14},
};
// Dialog stores a pointer to its template, so this must outlive each sheet; as a namespace-scope
// constant it does.
constexpr DialogTemplate sheetTemplate{
    0, "", "", 0, 0, 0, 0, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, sheetButtons};

}  // namespace

PropertyPage::PropertyPage(const platform::DialogTemplate& resource, Desktop& desktop) : Dialog(resource, desktop) {}

void PropertyPage::setModified(bool modified) {
    if (modified == modified_) return;
    modified_ = modified;
    if (sheet_) sheet_->pageModifiedChanged();
}

// Passed on as a click, so a disabled OK button refuses it; the base handler would end the page
// alone.
void PropertyPage::onOK() {
    if (sheet_) sheet_->userClick(IDOK);
}

void PropertyPage::onCancel() {
    if (sheet_) sheet_->userEscape();
}

PropertySheet::PropertySheet(std::string caption, Desktop& desktop) : Dialog(sheetTemplate, desktop) {
    setCaption(std::move(caption));
}

void PropertySheet::addPage(PropertyPage& page) {
    page.sheet_ = this;
    pages_.push_back(&page);
}

void PropertySheet::setButtonTexts(std::string ok, std::string cancel, std::string apply) {
    control(IDOK).setText(std::move(ok));
    control(IDCANCEL).setText(std::move(cancel));
    control(ID_APPLY_NOW).setText(std::move(apply));
}

bool PropertySheet::onInitDialog() {
    if (!pages_.empty()) setActivePage(0);
    return true;
}

bool PropertySheet::setActivePage(int index) {
    if (index < 0 || index >= pageCount() || index == active_) return index == active_;
    // Either page can refuse. active_ changes and the old page is hidden only after onKillActive
    // and onSetActive both agree, so a refusal leaves the old page active.
    if (active_ >= 0 && !pages_[active_]->onKillActive()) return false;
    PropertyPage& next = *pages_[index];
    next.initialize();
    if (!next.onSetActive()) return false;
    if (active_ >= 0) pages_[active_]->show(false);
    active_ = index;
    next.show(true);
    windowChanged(WindowChange::ActivePage);
    return true;
}

bool PropertySheet::applyAll() {
    if (active_ >= 0 && !pages_[active_]->onKillActive()) return false;
    for (int i = 0; i < pageCount(); ++i) {
        PropertyPage& p = *pages_[i];
        // Pages never initialized are skipped; the first one to refuse is brought up and ends the
        // loop, while onApply has already run for the pages before it.
        if (!p.initialized() || p.onApply()) continue;
        setActivePage(i);
        return false;
    }
    return true;
}

void PropertySheet::pageModifiedChanged() {
    bool any = false;
    for (const PropertyPage* p : pages_) any |= p->isModified();
    control(ID_APPLY_NOW).setEnabled(any);
}

void PropertySheet::onCommand(int id, Notification notification) {
    if (id == ID_APPLY_NOW && notification == Notification::Clicked) {
        if (applyAll()) control(ID_APPLY_NOW).setEnabled(false);
        return;
    }
    Dialog::onCommand(id, notification);
}

void PropertySheet::onOK() {
    if (applyAll()) endDialog(IDOK);
}

void PropertySheet::onCancel() {
    for (PropertyPage* p : pages_)
        if (p->initialized()) p->onReset();
    endDialog(IDCANCEL);
}

}  // namespace ui
