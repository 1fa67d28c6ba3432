/*
 * Builds the detailed-setups sheet with its caption and button texts, and answers the entries
 * given to setEntries, which are only pointed to and must outlive their use here.
 */
#include "pinovasetting/ui/DetailSheet.h"

namespace pinovasetting {

void useProgramButtonTexts(ui::PropertySheet& sheet, const PageContext& context) {
    sheet.setButtonTexts(context.text(210), context.text(211), context.text(212));
}

CPinovaSettingPropSheet::CPinovaSettingPropSheet(const PageContext& context)
    : ui::PropertySheet(context.text(kDetailSheetCaption), context.desktop) {
    useProgramButtonTexts(*this, context);
}

const SetupList<CQuickSendSetup>& CPinovaSettingPropSheet::entries() const {
    // Static because entries() returns a reference even before setEntries was called.
    static const SetupList<CQuickSendSetup> none;
    return entries_ ? *entries_ : none;
}

}  // namespace pinovasetting
