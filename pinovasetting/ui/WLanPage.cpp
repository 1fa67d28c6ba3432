/*
 * Shows, reads and checks a wireless setup whose fields depend on each other. The mode decides
 * whether the own SSID field is open, and the key size decides whether a key type and one of the
 * two key fields are. onField applies these dependencies as the user chooses and then stores the
 * record; showFields applies them to a stored one. checkShown keeps the user on the setup until
 * the key length fits.
 */
#include "pinovasetting/ui/WLanPage.h"

namespace pinovasetting {
namespace {

enum : int {
    kMode = 1074, kEssid = 1071, kChannel = 1065, kKeySize = 1077, kStringKey = 1078, kStringField = 1073,
    kHexKey = 1079, kHexField = 1080, kAuth = 1084, kOwnSsid = 1082, kSpeed = 1075, kPower = 1076,
};
constexpr std::string_view kHexCharacters = "0123456789ABCDEF";

}  // namespace

CWLanPropPage::CWLanPropPage(const PageContext& context) : CSetupPropPage(context, {131, 1059, 1060, 1061, 1062}) {
    reload();
}

void CWLanPropPage::fillChoices(int id, std::initializer_list<unsigned> texts) {
    control(id).clearItems();
    for (unsigned text : texts) control(id).addItem(context().text(text));
}

// The lists are filled before the base call because it shows a setup, and selectIndex selects
// nothing when the list is still too short for the index.
bool CWLanPropPage::onInitDialog() {
    fillChoices(kMode, {230, 231});
    fillChoices(kChannel, {232});
    // Item 0 is the text 232, so the item index equals the channel number: channel 11 is item 11.
    for (int channel = 1; channel <= 14; ++channel) control(kChannel).addItem(std::to_string(channel));
    fillChoices(kKeySize, {233, 234, 235});
    fillChoices(kAuth, {236, 237});
    fillChoices(kSpeed, {240, 241, 242, 243, 244});
    fillChoices(kPower, {245, 246, 247});
    addRule(kEssid, 32);
    addRule(kOwnSsid, 32);
    addRule(kStringField, 13);
    addRule(kHexField, 26, kHexCharacters);
    return CSetupPropPage::onInitDialog();
}

void CWLanPropPage::showFields(const CWLanSetup& r) {
    selectIndex(kMode, r.mode);
    selectIndex(kChannel, r.channel);
    selectIndex(kKeySize, r.keySize);
    selectIndex(kAuth, r.auth);
    selectIndex(kSpeed, r.speed);
    selectIndex(kPower, r.power);
    setFieldText(kEssid, r.essid);
    setFieldText(kOwnSsid, r.mode == 1 ? r.ownSsid : std::string());
    control(kOwnSsid).setEnabled(r.mode != 0);
    // Taken from the list, not the record, so a keySize outside 0 to 2 selects nothing and counts
    // as unencrypted.
    bool encrypted = selectedIndex(kKeySize) > 0;
    int type = encrypted && (r.keyType == 0 || r.keyType == 1) ? r.keyType : -1;
    control(kStringKey).setChecked(type == 0);
    control(kHexKey).setChecked(type == 1);
    setFieldText(kStringField, type == 0 ? r.wepKey : std::string());
    setFieldText(kHexField, type == 1 ? r.wepKey : std::string());
    // The base enables every field before it shows a record, so those that do not apply must be
    // disabled here.
    control(kStringKey).setEnabled(encrypted);
    control(kHexKey).setEnabled(encrypted);
    control(kStringField).setEnabled(encrypted && type == 0);
    control(kHexField).setEnabled(encrypted && type == 1);
}

void CWLanPropPage::readFields(CWLanSetup& r) const {
    r.mode = selectedIndex(kMode);
    r.essid = control(kEssid).text();
    r.ownSsid = control(kOwnSsid).text();
    r.speed = selectedIndex(kSpeed);
    r.channel = selectedIndex(kChannel);
    r.power = selectedIndex(kPower);
    r.keyType = control(kStringKey).checked() ? 0 : control(kHexKey).checked() ? 1 : -1;
    // Only the field of the chosen type is read; with no type the key is stored empty.
    r.wepKey = r.keyType == 0 ? control(kStringField).text() : r.keyType == 1 ? control(kHexField).text() : "";
    r.keySize = selectedIndex(kKeySize);
    r.auth = selectedIndex(kAuth);
}

void CWLanPropPage::clearFields() {
    CWLanSetup none;
    // -1 leaves each drop-down unselected, while 0 would pick its first item.
    none.mode = none.speed = none.channel = none.power = none.keyType = none.keySize = none.auth = -1;
    showFields(none);
}

std::vector<int> CWLanPropPage::fieldIds() const {
    return {1063, 1064, kMode, 1066, kEssid, 1067, kChannel, 1072, kKeySize, 1070, kStringKey, kStringField,
            kHexKey, kHexField, 1083, kAuth, kOwnSsid, kSpeed, kPower};
}

void CWLanPropPage::chooseKeyType(int type) {
    control(kStringKey).setChecked(type == 0);
    control(kHexKey).setChecked(type == 1);
    setFieldText(kStringField, {});
    setFieldText(kHexField, {});
    control(kStringField).setEnabled(type == 0);
    control(kHexField).setEnabled(type == 1);
    control(kStringKey).setEnabled(type != -1);
    control(kHexKey).setEnabled(type != -1);
}

void CWLanPropPage::onField(int id, ui::Notification notification) {
    using ui::Notification;
    if (notification == Notification::SelectionChanged) {
        if (id == kMode) {
            int mode = selectedIndex(kMode);
            CWLanSetup stored;
            int index = shownIndex();
            // The list still holds the mode from before this choice, as choiceChanged runs later;
            // picking the same mode again keeps the own SSID.
            if (index >= 0 && index < static_cast<int>(setups().size())) stored = setups()[index];
            if (mode != stored.mode && (mode == 0 || mode == 1)) {
                setFieldText(kOwnSsid, {});
                control(kOwnSsid).setEnabled(mode == 1);
            }
        } else if (id == kKeySize) {
            // Every change of the level clears the key.
            bool encrypted = selectedIndex(kKeySize) > 0;
            // The hex type survives a switch between levels 1 and 2; coming from level 0 neither
            // radio is checked, so the string type is chosen.
            chooseKeyType(!encrypted ? -1 : control(kHexKey).checked() ? 1 : 0);
        } else if (id != kChannel && id != kAuth && id != kSpeed && id != kPower) {
            return;
        }
        choiceChanged();
        return;
    }
    // Without the test for a checked radio, a click on the current type would clear its key.
    if (notification == Notification::Clicked && (id == kStringKey || id == kHexKey) && !control(id).checked()) {
        chooseKeyType(id == kStringKey ? 0 : 1);
        choiceChanged();
    }
}

bool CWLanPropPage::checkShown() {
    bool hex = control(kHexKey).checked();
    if (!hex && !control(kStringKey).checked()) return true;
    int level = selectedIndex(kKeySize);
    if (level != 1 && level != 2) return true;
    int field = hex ? kHexField : kStringField;
    const std::string& key = control(field).text();
    // Level 1 takes 40 bits, as 5 bytes or 10 hex digits of 4 bits; level 2 takes 104 bits, as 13
    // bytes or 26 digits.
    std::size_t wanted = level == 1 ? (hex ? 10 : 5) : (hex ? 26 : 13);
    // The length is counted in bytes of the code page; a key without a byte length counts as 0 and
    // is refused.
    if (context().codePage.byteLength(key).value_or(0) == wanted) return true;
    message(level == 1 ? (hex ? msg::WepSize40Hex : msg::WepSize40String) : (hex ? msg::WepSize128Hex : msg::WepSize128String),
            ui::MessageIcon::Exclamation);
    setFocus(field);
    control(field).setTextSelection(0, key.size());
    return false;
}

}  // namespace pinovasetting
