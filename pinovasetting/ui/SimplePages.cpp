/*
 * Fills, reads and watches the fields of four kinds of setup. Each constructor loads its kind from
 * the store, onInitDialog registers the text rules, and the base class then shows a record through
 * showFields and takes it back through readFields. The base stores text edits itself; radio
 * buttons and the check box are switched in onField, which must change the control first, because
 * choiceChanged reads the controls into the list.
 */
#include "pinovasetting/ui/SimplePages.h"

namespace pinovasetting {

// --- Dial-up

CDialupPropPage::CDialupPropPage(const PageContext& context)
    : CSetupPropPage(context, {132, 1019, 1020, 1021, 1022}) {
    reload();
}

bool CDialupPropPage::onInitDialog() {
    // The rules go in before the base call, which already writes the fields of the remembered or
    // first setup through setFieldText.
    addRule(1023, 64);
    addRule(1024, 128);
    addRule(1025, 64);
    addRule(1026, 32);
    addRule(1139, 15, "0123456789.");
    addRule(1140, 15, "0123456789.");
    return CSetupPropPage::onInitDialog();
}

void CDialupPropPage::showFields(const CDialupSetup& r) {
    setFieldText(1023, r.telNo);
    control(1029).setChecked(r.dialMode == 0);
    control(1031).setChecked(r.dialMode == 1);
    setFieldText(1024, r.at);
    setFieldText(1025, r.login);
    setFieldText(1026, r.password);
    setAddress(1139, r.dns1);
    setAddress(1140, r.dns2);
}

void CDialupPropPage::readFields(CDialupSetup& r) const {
    r.telNo = control(1023).text();
    // Neither radio checked gives -1, which showFields turns back into two unchecked radios; a
    // stored mode such as 2 is therefore read back as -1.
    r.dialMode = control(1029).checked() ? 0 : control(1031).checked() ? 1 : -1;
    r.at = control(1024).text();
    r.login = control(1025).text();
    r.password = control(1026).text();
    r.dns1 = address(1139);
    r.dns2 = address(1140);
}

void CDialupPropPage::clearFields() {
    CDialupSetup none;
    // -1 matches neither radio, so both are shown unchecked.
    none.dialMode = -1;
    showFields(none);
}

// enableAll walks this list, so a control left out would stay enabled after the last setup is
// deleted.
std::vector<int> CDialupPropPage::fieldIds() const {
    return {1046, 1032, 1023, 1033, 1029, 1031, 1034, 1024, 1035, 1025, 1036, 1026, 1037, 1139, 1038, 1140};
}

void CDialupPropPage::onField(int id, ui::Notification notification) {
    // A click on the radio already checked changes nothing and is not stored.
    if (notification == ui::Notification::Clicked && (id == 1029 || id == 1031) && !control(id).checked()) {
        control(1029).setChecked(id == 1029);
        control(1031).setChecked(id == 1031);
        choiceChanged();
    }
}

// --- FTP send

CFtpSendPropPage::CFtpSendPropPage(const PageContext& context)
    : CSetupPropPage(context, {133, 1003, 1004, 1005, 1006}) {
    reload();
}

bool CFtpSendPropPage::onInitDialog() {
    addRule(1007, 64);
    addRule(1008, 64);
    addRule(1009, 32);
    addRule(1010, 256);
    return CSetupPropPage::onInitDialog();
}

void CFtpSendPropPage::showFields(const CFtpSendSetup& r) {
    setFieldText(1007, r.server);
    setFieldText(1008, r.login);
    setFieldText(1009, r.password);
    setFieldText(1010, r.dir);
    // Only 1 checks the box, and readFields returns 0 or 1, so another stored value becomes 0 once
    // the record is read back.
    control(1165).setChecked(r.overwriteGuard == 1);
}

void CFtpSendPropPage::readFields(CFtpSendSetup& r) const {
    r.server = control(1007).text();
    r.login = control(1008).text();
    r.password = control(1009).text();
    r.dir = control(1010).text();
    r.overwriteGuard = control(1165).checked() ? 1 : 0;
}

std::vector<int> CFtpSendPropPage::fieldIds() const {
    return {1045, 1041, 1007, 1042, 1008, 1043, 1009, 1044, 1010, 1165};
}

void CFtpSendPropPage::onField(int id, ui::Notification notification) {
    if (id == 1165 && notification == ui::Notification::Clicked) {
        control(1165).setChecked(!control(1165).checked());
        choiceChanged();
    }
}

// --- Mail

CMailPropPage::CMailPropPage(const PageContext& context) : CSetupPropPage(context, {134, 1011, 1012, 1013, 1014}) {
    reload();
}

bool CMailPropPage::onInitDialog() {
    addRule(1015, 64);
    addRule(1016, 64);
    addRule(1017, 32);
    addRule(1022, 64);
    addRule(1019, 64);
    addRule(1020, 64);
    addRule(1021, 32);
    return CSetupPropPage::onInitDialog();
}

// 1019 to 1022 are fields here, although the dial-up page uses the same numbers for its list and
// buttons; an id counts only within its own dialog.
void CMailPropPage::showFields(const CMailSetup& r) {
    setFieldText(1015, r.smtpServer);
    setFieldText(1016, r.smtpLogin);
    setFieldText(1017, r.smtpPassword);
    setFieldText(1022, r.selfAddress);
    setFieldText(1019, r.pop3Server);
    setFieldText(1020, r.pop3Login);
    setFieldText(1021, r.pop3Password);
}

void CMailPropPage::readFields(CMailSetup& r) const {
    r.smtpServer = control(1015).text();
    r.smtpLogin = control(1016).text();
    r.smtpPassword = control(1017).text();
    r.selfAddress = control(1022).text();
    r.pop3Server = control(1019).text();
    r.pop3Login = control(1020).text();
    r.pop3Password = control(1021).text();
}

std::vector<int> CMailPropPage::fieldIds() const {
    return {1048, 1050, 1015, 1051, 1016, 1052, 1017, 1053, 1022, 1019, 1020, 1021};
}

// --- Address book

CAddressPropPage::CAddressPropPage(const PageContext& context)
    : CSetupPropPage(context, {135, 1124, 1125, 1126, 1127}) {
    reload();
}

bool CAddressPropPage::onInitDialog() {
    addRule(1131, 512);
    return CSetupPropPage::onInitDialog();
}

}  // namespace pinovasetting
