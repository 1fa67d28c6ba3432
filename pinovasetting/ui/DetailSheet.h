#pragma once
// CPinovaSettingPropSheet: the detailed-setups sheet. It owns none of its pages; through it
// a page learns which setups the Communication List names.
#include "pinovasetting/core/Records.h"
#include "pinovasetting/ui/PageContext.h"
#include "ui/model/PropertySheet.h"

namespace pinovasetting {

inline constexpr unsigned kDetailSheetCaption = 68;

class CPinovaSettingPropSheet : public ui::PropertySheet {
public:
    explicit CPinovaSettingPropSheet(const PageContext& context);

    void setEntries(const SetupList<CQuickSendSetup>& entries) { entries_ = &entries; }
    const SetupList<CQuickSendSetup>& entries() const;

private:
    const SetupList<CQuickSendSetup>* entries_ = nullptr;
};

// The sheet's buttons in the program's language.
void useProgramButtonTexts(ui::PropertySheet& sheet, const PageContext& context);

}  // namespace pinovasetting
