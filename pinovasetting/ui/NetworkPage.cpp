/*
 * Moves one network setup between its record and the page's controls, and keeps the automatic and
 * fixed choices consistent while the user clicks. showFields and readFields share one convention:
 * 0 is automatic, 1 is fixed and -1 means neither button is checked. Clicks arrive in onField,
 * which updates the checks and the address fields before it reports the change through
 * choiceChanged.
 */
#include "pinovasetting/ui/NetworkPage.h"

namespace pinovasetting {
namespace {

enum : int {
    kHost = 1086, kPassword = 1091, kIpAuto = 1085, kIpFixed = 1087, kLocal = 1089, kSubnet = 1088, kGateway = 1090,
    kDnsAuto = 1094, kDnsFixed = 1095, kDns1 = 1092, kDns2 = 1093,
};
constexpr std::string_view kHostCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-0123456789";
constexpr std::string_view kAddressCharacters = "0123456789.";

}  // namespace

CNetworkPropPage::CNetworkPropPage(const PageContext& context)
    : CSetupPropPage(context, {130, 1081, 1082, 1083, 1084}) {
    reload();
}

bool CNetworkPropPage::onInitDialog() {
    addRule(kHost, 16, kHostCharacters);
    addRule(kPassword, 32);
    // Fifteen bytes hold the longest dotted address, four groups of three digits and three dots as
    // in 255.255.255.255. The rule covers length and characters, not form, so an unfinished 10.0.
    // can stand while the user types.
    for (int id : {kLocal, kSubnet, kGateway, kDns1, kDns2}) addRule(id, 15, kAddressCharacters);
    return CSetupPropPage::onInitDialog();
}

void CNetworkPropPage::showFields(const CNetworkSetup& r) {
    setFieldText(kHost, r.host);
    setFieldText(kPassword, r.password);
    // Everything is reset first, so that no check or address of the record shown before stays
    // behind when this one is automatic or has no choice.
    for (int id : {kIpAuto, kIpFixed, kDnsAuto, kDnsFixed}) control(id).setChecked(false);
    for (int id : {kLocal, kSubnet, kGateway, kDns1, kDns2}) setFieldText(id, {});
    control(kIpAuto).setChecked(r.dhcp == 0);
    if (r.dhcp == 1) {
        control(kIpFixed).setChecked(true);
        setAddress(kLocal, r.local);
        setAddress(kSubnet, r.subnet);
        setAddress(kGateway, r.gateway);
    }
    control(kDnsAuto).setChecked(r.dnsAuto == 0);
    if (r.dnsAuto == 1) {
        control(kDnsFixed).setChecked(true);
        setAddress(kDns1, r.dns1);
        setAddress(kDns2, r.dns2);
    }
    // The tests exclude one value instead of asking for the other, so -1 leaves everything here
    // enabled. With dhcp 1 the automatic DNS button is disabled, which keeps fixed DNS tied to a
    // fixed address.
    for (int id : {kLocal, kSubnet, kGateway}) control(id).setEnabled(r.dhcp != 0);
    control(kDnsAuto).setEnabled(r.dhcp != 1);
    for (int id : {kDns1, kDns2}) control(id).setEnabled(r.dnsAuto != 0);
}

void CNetworkPropPage::readFields(CNetworkSetup& r) const {
    r.host = control(kHost).text();
    r.password = control(kPassword).text();
    r.dhcp = control(kIpAuto).checked() ? 0 : control(kIpFixed).checked() ? 1 : -1;
    // The addresses count only while their fixed choice is checked.
    bool fixedIp = control(kIpFixed).checked(), fixedDns = control(kDnsFixed).checked();
    r.local = fixedIp ? address(kLocal) : IpAddress{};
    r.subnet = fixedIp ? address(kSubnet) : IpAddress{};
    r.gateway = fixedIp ? address(kGateway) : IpAddress{};
    r.dnsAuto = control(kDnsAuto).checked() ? 0 : fixedDns ? 1 : -1;
    r.dns1 = fixedDns ? address(kDns1) : IpAddress{};
    r.dns2 = fixedDns ? address(kDns2) : IpAddress{};
}

void CNetworkPropPage::clearFields() {
    CNetworkSetup none;
    // A 0 would check the automatic buttons; -1 leaves all four unchecked.
    none.dhcp = none.dnsAuto = -1;
    showFields(none);
}

std::vector<int> CNetworkPropPage::fieldIds() const {
    return {1096, 1104, kHost, 1105, kPassword, kIpAuto, kIpFixed, 1097, kLocal, 1098, kSubnet, 1099, kGateway,
            kDnsAuto, kDnsFixed, 1102, kDns1, 1103, kDns2};
}

// Empties the fields when enabling as well as when disabling, so that a new choice starts without
// old addresses.
void CNetworkPropPage::setAddressFields(std::initializer_list<int> ids, bool enable) {
    for (int id : ids) {
        setFieldText(id, {});
        control(id).setEnabled(enable);
    }
}

void CNetworkPropPage::onField(int id, ui::Notification notification) {
    const ui::Control* radio = find(id);
    // A click on a button that is already checked ends here; otherwise it would wipe the addresses
    // typed under it.
    if (notification != ui::Notification::Clicked || !radio || !radio->isRadio() || radio->checked()) return;
    switch (id) {
    case kIpAuto:
        control(kIpAuto).setChecked(true);
        control(kIpFixed).setChecked(false);
        setAddressFields({kLocal, kSubnet, kGateway}, false);
        for (int other : {kDnsAuto, kDnsFixed, kDns1, kDns2}) control(other).setEnabled(true);
        break;
    case kIpFixed:
        control(kIpFixed).setChecked(true);
        control(kIpAuto).setChecked(false);
        setAddressFields({kLocal, kSubnet, kGateway}, true);
        // Must look at the automatic button before the next line unchecks it. DNS addresses
        // already typed under the fixed choice are kept.
        if (control(kDnsAuto).checked()) setAddressFields({kDns1, kDns2}, true);
        control(kDnsAuto).setChecked(false);
        control(kDnsAuto).setEnabled(false);
        control(kDnsFixed).setChecked(true);
        for (int other : {kDns1, kDns2}) control(other).setEnabled(true);
        break;
    case kDnsAuto:
        control(kDnsAuto).setChecked(true);
        control(kDnsFixed).setChecked(false);
        setAddressFields({kDns1, kDns2}, false);
        break;
    case kDnsFixed:
        control(kDnsFixed).setChecked(true);
        control(kDnsAuto).setChecked(false);
        setAddressFields({kDns1, kDns2}, true);
        break;
    default: return;
    }
    choiceChanged();
}

}  // namespace pinovasetting
