#include "pinovasetting/ui/SetupPage.h"

#include "ui/model/Ipv4Text.h"

namespace pinovasetting {

std::string addressText(const IpAddress& a) { return a == IpAddress{} ? std::string() : ui::ipv4Text(a); }

IpAddress parseAddressText(const std::string& text) { return ui::parseIpv4(text).value_or(IpAddress{}); }

SetupPageBase::SetupPageBase(const PageContext& context, SetupPageIds ids)
    : ui::PropertyPage(context.dialog(ids.dialog), context.desktop), ids_(ids), context_(context), rules_(context.codePage) {}

void SetupPageBase::setFieldText(int id, std::string text) {
    Filling filling(*this);
    control(id).setText(std::move(text));
    rules_.accept(control(id));
}

// Outside a CPinovaSettingPropSheet the page gets a static empty list, so the returned reference
// stays valid.
const SetupList<CQuickSendSetup>& SetupPageBase::entries() const {
    static const SetupList<CQuickSendSetup> none;
    auto* detail = dynamic_cast<const CPinovaSettingPropSheet*>(sheet());
    return detail ? detail->entries() : none;
}

bool SetupPageBase::ruledEdit(int id, ui::Notification notification) {
    if (!rules_.covers(id)) return false;
    if (notification != ui::Notification::TextChanged) return notification == ui::Notification::TextUpdating;
    ui::Control& field = control(id);
    if (filling_) {
        rules_.accept(field);
        return true;
    }
    // The guard lives only in this block: a TextChanged raised by the correction is accepted,
    // while markModified below runs after filling_ is restored and takes effect.
    if (std::optional<Correction> fixed = rules_.check(field)) {
        Filling filling(*this);
        field.setText(fixed->text);
        field.setTextSelection(fixed->caret, fixed->caret);
    }
    markModified();
    return true;
}

}  // namespace pinovasetting
