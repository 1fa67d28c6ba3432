/*
 * Asks for a name and lets the dialog close with OK once the name is neither empty nor in use.
 * Each edit passes through the rules, then updates name_ and the OK button; onOK makes the final
 * test. The flag filling_ marks text set by the program, so that onCommand does not treat it as
 * typing.
 */
#include "pinovasetting/ui/NewNameDlg.h"

#include <algorithm>

#include "pinovasetting/core/Messages.h"
#include "ui/model/Ids.h"

namespace pinovasetting {

CNewNameDlg::CNewNameDlg(const PageContext& context, std::string name, std::vector<std::string> namesInUse)
    : ui::Dialog(context.dialog(kNewNameDialog), context.desktop),
      context_(context),
      name_(std::move(name)),
      inUse_(std::move(namesInUse)),
      rules_(context.codePage) {}

bool CNewNameDlg::onInitDialog() {
    ui::Control& field = control(kNewNameField);
    filling_ = true;
    field.setText(name_);
    filling_ = false;
    rules_.add(field, kNameLimit);
    control(ui::IDOK).setEnabled(!name_.empty());
    return true;
}

void CNewNameDlg::onCommand(int id, ui::Notification notification) {
    if (id == kNewNameField && notification == ui::Notification::TextChanged && !filling_) {
        ui::Control& field = control(id);
        if (std::optional<Correction> fixed = rules_.check(field)) {
            filling_ = true;
            field.setText(fixed->text);
            field.setTextSelection(fixed->caret, fixed->caret);
            filling_ = false;
        }
        name_ = field.text();
        control(ui::IDOK).setEnabled(!name_.empty());
        return;
    }
    ui::Dialog::onCommand(id, notification);
}

void CNewNameDlg::onOK() {
    // Returning without endDialog keeps the dialog open. The comparison below is exact, so names
    // that differ in case count as different.
    name_ = control(kNewNameField).text();
    if (name_.empty()) return;
    if (std::find(inUse_.begin(), inUse_.end(), name_) != inUse_.end()) {
        messageBox(context_.text(msg::NameInUse), kMessageCaption, ui::MessageIcon::Exclamation);
        setFocus(kNewNameField);
        // Selects the whole refused name, so that typing replaces it.
        control(kNewNameField).setTextSelection(0, name_.size());
        return;
    }
    endDialog(ui::IDOK);
}

std::optional<std::string> askNewName(const PageContext& context, std::string name,
                                      std::vector<std::string> namesInUse) {
    CNewNameDlg dialog(context, std::move(name), std::move(namesInUse));
    // name_ follows the typing even when the user then cancels, so the result of doModal decides
    // whether it counts.
    if (dialog.doModal() != ui::IDOK) return std::nullopt;
    return dialog.name();
}

}  // namespace pinovasetting
