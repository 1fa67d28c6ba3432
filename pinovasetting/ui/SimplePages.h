/*
 * Four pages bind a record type to the list handling of CSetupPropPage. Before a delete or rename
 * the base asks usedBy about the entries of the Communication List and refuses when one matches;
 * it calls the field methods to show, read and clear the selected setup. The mail and address
 * pages need no onField, as they hold only text fields that the base stores itself.
 */
#pragma once
// The setup pages without rules of their own beyond their fields: dial-up, FTP send, mail
// and address book.
#include "pinovasetting/ui/SetupPage.h"

namespace pinovasetting {

class CDialupPropPage final : public CSetupPropPage<CDialupSetup> {
public:
    explicit CDialupPropPage(const PageContext& context);
    // The mode is compared too, since a connection of another mode may carry the same name without
    // holding this setup.
    bool usedBy(const CQuickSendSetup& entry, const std::string& name) const override {
        return entry.connectMode == 0 && entry.connectName == name;
    }

protected:
    bool onInitDialog() override;
    void showFields(const CDialupSetup& r) override;
    void readFields(CDialupSetup& r) const override;
    void clearFields() override;
    std::vector<int> fieldIds() const override;
    void onField(int id, ui::Notification notification) override;
};

class CFtpSendPropPage final : public CSetupPropPage<CFtpSendSetup> {
public:
    explicit CFtpSendPropPage(const PageContext& context);
    // An entry with sendTypeMode 1 and the same sendTypeName refers to a mail setup and does not
    // block this one.
    bool usedBy(const CQuickSendSetup& entry, const std::string& name) const override {
        return entry.sendTypeMode == 0 && entry.sendTypeName == name;
    }

protected:
    bool onInitDialog() override;
    void showFields(const CFtpSendSetup& r) override;
    void readFields(CFtpSendSetup& r) const override;
    void clearFields() override { showFields(CFtpSendSetup{}); }
    std::vector<int> fieldIds() const override;
    void onField(int id, ui::Notification notification) override;
};

class CMailPropPage final : public CSetupPropPage<CMailSetup> {
public:
    explicit CMailPropPage(const PageContext& context);
    bool usedBy(const CQuickSendSetup& entry, const std::string& name) const override {
        return entry.sendTypeMode == 1 && entry.sendTypeName == name;
    }

protected:
    bool onInitDialog() override;
    void showFields(const CMailSetup& r) override;
    void readFields(CMailSetup& r) const override;
    void clearFields() override { showFields(CMailSetup{}); }
    std::vector<int> fieldIds() const override;
};

class CAddressPropPage final : public CSetupPropPage<CAddressSetup> {
public:
    explicit CAddressPropPage(const PageContext& context);
    // No mode is tested: an entry holds the address setup by name alone, even when its
    // sendTypeMode is 0.
    bool usedBy(const CQuickSendSetup& entry, const std::string& name) const override {
        return entry.address == name;
    }

protected:
    bool onInitDialog() override;
    void showFields(const CAddressSetup& r) override { setFieldText(1131, r.email); }
    void readFields(CAddressSetup& r) const override { r.email = control(1131).text(); }
    void clearFields() override { showFields(CAddressSetup{}); }
    std::vector<int> fieldIds() const override { return {1128, 1129, 1131}; }
};

}  // namespace pinovasetting
