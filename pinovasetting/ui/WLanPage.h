#pragma once
// CWLanPropPage: the wireless LAN setups. Its WEP key must have the length its cryptography
// level and key type ask for before the setup shown can be left.
#include "pinovasetting/ui/SetupPage.h"

namespace pinovasetting {

class CWLanPropPage final : public CSetupPropPage<CWLanSetup> {
public:
    explicit CWLanPropPage(const PageContext& context);
    bool usedBy(const CQuickSendSetup& entry, const std::string& name) const override {
        return entry.connectMode == 1 && entry.connectName == name;
    }

protected:
    bool onInitDialog() override;
    void showFields(const CWLanSetup& r) override;
    void readFields(CWLanSetup& r) const override;
    void clearFields() override;
    std::vector<int> fieldIds() const override;
    void onField(int id, ui::Notification notification) override;
    bool checkShown() override;

private:
    void fillChoices(int id, std::initializer_list<unsigned> texts);
    void chooseKeyType(int type);  // 0 string, 1 hex, -1 none (and both disabled)
};

}  // namespace pinovasetting
