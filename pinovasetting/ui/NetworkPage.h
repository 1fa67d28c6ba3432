#pragma once
// CNetworkPropPage: the camera's host name and password, its IP address and DNS servers,
// each automatic or fixed. A fixed IP address always goes with fixed DNS servers.
#include "pinovasetting/ui/SetupPage.h"

namespace pinovasetting {

class CNetworkPropPage final : public CSetupPropPage<CNetworkSetup> {
public:
    explicit CNetworkPropPage(const PageContext& context);
    bool usedBy(const CQuickSendSetup& entry, const std::string& name) const override { return entry.network == name; }

protected:
    bool onInitDialog() override;
    void showFields(const CNetworkSetup& r) override;
    void readFields(CNetworkSetup& r) const override;
    void clearFields() override;
    std::vector<int> fieldIds() const override;
    void onField(int id, ui::Notification notification) override;

private:
    void setAddressFields(std::initializer_list<int> ids, bool enable);
};

}  // namespace pinovasetting
