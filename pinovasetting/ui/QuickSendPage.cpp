#include "pinovasetting/ui/QuickSendPage.h"

#include <algorithm>
#include <optional>

#include "pinovasetting/core/MessageText.h"
#include "pinovasetting/core/Messages.h"
#include "pinovasetting/core/Output.h"
#include "pinovasetting/ui/DetailSheet.h"
#include "pinovasetting/ui/NetworkPage.h"
#include "pinovasetting/ui/NewNameDlg.h"
#include "pinovasetting/ui/SimplePages.h"
#include <utility>
#include "pinovasetting/ui/WLanPage.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "ui/model/Ids.h"

namespace pinovasetting {
namespace {

enum : int {
    kNames = 1105, kAdd = 1106, kDelete = 1107, kRename = 1108, kDialup = 1110, kWLan = 1111, kConnection = 1113,
    kConnectionDetail = 1166, kNetwork = 1114, kNetworkDetail = 1167, kFtp = 1115, kMail = 1116, kSend = 1117,
    kSendDetail = 1168, kAddress = 1118, kAddressDetail = 1169, kAllDetails = 1138, kSaveInFile = 1121,
    kTransfer = 1122, kNamesLabel = 1104, kAddressLabel = 1152,
};

template <typename Record>
std::vector<std::string> namesOf(const SetupList<Record>& list) {
    std::vector<std::string> names;
    for (const Record& r : list) names.push_back(r.name);
    return names;
}

// Fills a list with names and selects the one equal to `chosen`; enabled when not empty.
void fillNames(ui::Control& list, const std::vector<std::string>& names, const std::string& chosen) {
    list.clearItems();
    for (const std::string& name : names) list.addItem(name);
    // A name that is not in the list, such as that of a setup since deleted, gives -1 and leaves
    // nothing selected. Of equal names the first is selected.
    auto it = std::find(names.begin(), names.end(), chosen);
    list.select(it == names.end() ? -1 : static_cast<int>(it - names.begin()));
    list.setEnabled(!names.empty());
}

// Without a selection the result is an empty name, which is how an entry records that nothing is
// chosen.
std::string selectedName(const ui::Control& list) {
    const ui::ListItem* item = list.selectedItem();
    return item ? item->text : std::string();
}

// The pages of one run of the detailed-setups sheet.
struct DetailPages {
    std::unique_ptr<CNetworkPropPage> network;
    std::unique_ptr<CWLanPropPage> wlan;
    std::unique_ptr<CDialupPropPage> dialup;
    std::unique_ptr<CFtpSendPropPage> ftpSend;
    std::unique_ptr<CMailPropPage> mail;
    std::unique_ptr<CAddressPropPage> address;

    // Gives null for a kind whose page was not added, so add must run before the result is
    // dereferenced. The pointer stays owned by this struct.
    SetupPageBase* page(SetupKind kind) const {
        switch (kind) {
        case SetupKind::Network: return network.get();
        case SetupKind::WLan: return wlan.get();
        case SetupKind::Dialup: return dialup.get();
        case SetupKind::FtpSend: return ftpSend.get();
        case SetupKind::Mail: return mail.get();
        case SetupKind::Address: return address.get();
        }
        return nullptr;
    }
    void add(SetupKind kind, const PageContext& context) {
        switch (kind) {
        case SetupKind::Network: network = std::make_unique<CNetworkPropPage>(context); break;
        case SetupKind::WLan: wlan = std::make_unique<CWLanPropPage>(context); break;
        case SetupKind::Dialup: dialup = std::make_unique<CDialupPropPage>(context); break;
        case SetupKind::FtpSend: ftpSend = std::make_unique<CFtpSendPropPage>(context); break;
        case SetupKind::Mail: mail = std::make_unique<CMailPropPage>(context); break;
        case SetupKind::Address: address = std::make_unique<CAddressPropPage>(context); break;
        }
    }
};

}  // namespace

CQuickSendPropPage::CQuickSendPropPage(const PageContext& context, CameraAccess camera)
    : ui::PropertyPage(context.dialog(kQuickSendDialog), context.desktop), context_(context), camera_(std::move(camera)) {
    // Blocks that could not be loaded are kept until onInitDialog, which reports them after the
    // controls are filled.
    refused_ = loadAllSetups(setups_, context.profile);
}

int CQuickSendPropPage::message(unsigned id, ui::MessageIcon icon, ui::MessageButtons buttons) {
    return messageBox(context_.text(id), kMessageCaption, icon, buttons);
}

void CQuickSendPropPage::reportRefused(const std::vector<RefusedBlock>& refused) {
    for (const RefusedBlock& block : refused) {
        messageBox(formatText(context_.text(block.message), {block.section, block.keptAs}), kMessageCaption,
                   ui::MessageIcon::Exclamation);
    }
}

bool CQuickSendPropPage::onInitDialog() {
    // Filling the controls must not count as an edit, so the flag is held over the whole fill and
    // changed_ is then cleared.
    filling_ = true;
    control(kNames).clearItems();
    if (!entries().empty()) {
        for (const CQuickSendSetup& entry : entries()) control(kNames).addItem(entry.name);
        showEntry(0, entries()[0]);
    } else {
        disableForEmptyList();
    }
    filling_ = false;
    changed_ = false;
    // A block sealed elsewhere is told once: it has been moved aside.
    std::vector<RefusedBlock> refused = std::exchange(refused_, {});
    reportRefused(refused);
    return true;
}

// Leaves the page with no entry selected, so readControls returns -1 and storeShown stores
// nothing. Adding, all details, saving and transferring are not in the disabled list, since they
// can work without an entry.
void CQuickSendPropPage::disableForEmptyList() {
    control(kNames).select(-1);
    for (int id : {kDialup, kWLan, kFtp, kMail}) control(id).setChecked(false);
    for (int id : {kConnection, kNetwork, kSend, kAddress}) control(id).clearItems();
    for (int id : {kNames, kNamesLabel, kDelete, kRename, kDialup, kWLan, kConnection, kConnectionDetail, kNetwork,
                   kNetworkDetail, kFtp, kMail, kSend, kSendDetail, kAddressLabel, kAddress, kAddressDetail})
        control(id).setEnabled(false);
}

// Collects the shown entry and returns its position in the name list, or -1 when none is selected.
// A mode is 0 or 1 for the checked button and -1 when neither is checked. Names come from the
// selected items, so clearing a list beforehand makes the matching name empty.
int CQuickSendPropPage::readControls(CQuickSendSetup& entry) const {
    entry.name = selectedName(control(kNames));
    entry.connectMode = control(kDialup).checked() ? 0 : control(kWLan).checked() ? 1 : -1;
    entry.connectName = selectedName(control(kConnection));
    entry.network = selectedName(control(kNetwork));
    entry.sendTypeMode = control(kFtp).checked() ? 0 : control(kMail).checked() ? 1 : -1;
    entry.sendTypeName = selectedName(control(kSend));
    entry.address = selectedName(control(kAddress));
    return control(kNames).selection();
}

void CQuickSendPropPage::storeEntry(int index, const CQuickSendSetup& entry) {
    auto& list = setups_.quickSend;
    // An index outside the list appends. With three entries, index 1 replaces the second and index
    // 3 adds a fourth.
    if (index >= 0 && index < static_cast<int>(list.size())) list[index] = entry;
    else list.push_back(entry);
}

void CQuickSendPropPage::storeShown() {
    CQuickSendSetup entry;
    int index = readControls(entry);
    // Without this test an index of -1 would reach storeEntry and append a nameless entry.
    if (index >= 0) storeEntry(index, entry);
}

void CQuickSendPropPage::markChanged() {
    if (filling_) return;
    setModified(true);
    changed_ = true;
}

void CQuickSendPropPage::showEntry(int index, const CQuickSendSetup& entry) {
    ui::Control& names = control(kNames);
    // An index past the last item adds a new one and takes the position it got, which onAdd relies
    // on. For an existing entry the item's text is refreshed.
    if (index >= 0 && index < static_cast<int>(names.items().size())) names.setItem(index, nameItem(entry.name));
    else index = names.addItem(entry.name);
    names.select(index);
    for (int id : {kNames, kNamesLabel, kDelete, kRename, kDialup, kWLan}) control(id).setEnabled(true);
    showSetupLists(entry, true);
}

// Rebuilds the choices below the name from the entry and the current setups. With setDetailButtons
// false the detail buttons keep their state, as onDetail wants when it returns from the sheet.
void CQuickSendPropPage::showSetupLists(const CQuickSendSetup& entry, bool setDetailButtons) {
    auto detail = [&](int id, bool enabled) {
        if (setDetailButtons) control(id).setEnabled(enabled);
    };
    ui::Control& connection = control(kConnection);
    connection.clearItems();
    control(kDialup).setChecked(entry.connectMode == 0);
    control(kWLan).setChecked(entry.connectMode == 1);
    // Mode 0 offers the dial-up setups and 1 the wireless ones. With any other value the list
    // stays empty and disabled, because it is not known which kind of name belongs in it.
    if (entry.connectMode == 0 || entry.connectMode == 1) {
        detail(kConnectionDetail, true);
        fillNames(connection, entry.connectMode == 0 ? namesOf(setups_.dialup) : namesOf(setups_.wlan), entry.connectName);
    } else {
        connection.setEnabled(false);
        detail(kConnectionDetail, false);
    }

    detail(kNetworkDetail, true);
    fillNames(control(kNetwork), namesOf(setups_.network), entry.network);

    control(kFtp).setEnabled(true);
    control(kMail).setEnabled(true);
    control(kSend).clearItems();
    control(kAddress).clearItems();
    control(kFtp).setChecked(entry.sendTypeMode == 0);
    control(kMail).setChecked(entry.sendTypeMode == 1);
    // Mail is the one method that uses an address. For FTP the address list stays empty, so the
    // next readControls yields an empty address for the entry.
    if (entry.sendTypeMode == 1) {
        detail(kSendDetail, true);
        detail(kAddressDetail, true);
        fillNames(control(kSend), namesOf(setups_.mail), entry.sendTypeName);
        fillNames(control(kAddress), namesOf(setups_.address), entry.address);
        control(kAddressLabel).setEnabled(true);
    } else if (entry.sendTypeMode == 0) {
        detail(kSendDetail, true);
        detail(kAddressDetail, false);
        fillNames(control(kSend), namesOf(setups_.ftpSend), entry.sendTypeName);
        control(kAddress).setEnabled(false);
        control(kAddressLabel).setEnabled(false);
    } else {
        detail(kSendDetail, false);
        detail(kAddressDetail, false);
        for (int id : {kSend, kAddress, kAddressLabel}) control(id).setEnabled(false);
    }
}

void CQuickSendPropPage::onCommand(int id, ui::Notification notification) {
    using ui::Notification;
    if (notification == Notification::SelectionChanged) {
        if (id == kNames) {
            filling_ = true;
            CQuickSendSetup ignored;
            // Only the index is wanted here. The name selection has already moved while the other
            // controls still show the previous entry, so storing what was read would put that
            // entry's choices under the new name. This works because the handlers for those
            // choices store them at once.
            int index = readControls(ignored);
            if (index >= 0 && index < static_cast<int>(entries().size())) showEntry(index, entries()[index]);
            filling_ = false;
        } else if (id == kConnection || id == kNetwork || id == kSend || id == kAddress) {
            // Stored immediately, so that moving to another entry later finds the choice in
            // setups_.
            storeShown();
            markChanged();
        }
        return;
    }
    if (notification != Notification::Clicked) return ui::PropertyPage::onCommand(id, notification);
    switch (id) {
    case kAdd: return onAdd();
    case kDelete: return onDelete();
    case kRename: return onRename();
    case kDialup:
    case kWLan: return onConnection(id);
    case kFtp:
    case kMail: return onSendMethod(id);
    case kConnectionDetail:
    case kNetworkDetail:
    case kSendDetail:
    case kAddressDetail:
    case kAllDetails: return onDetail(id);
    case kSaveInFile: return onSaveInFile();
    case kTransfer: return onTransfer();
    default: return ui::PropertyPage::onCommand(id, notification);
    }
}

void CQuickSendPropPage::onAdd() {
    std::optional<std::string> name = askNewName(context_, {}, namesOf(entries()));
    if (!name) return;
    // The entry on screen is saved before the new one replaces it in the controls. Nothing happens
    // to either when the name dialog is cancelled.
    storeShown();
    CQuickSendSetup entry;
    entry.name = *name;
    setups_.quickSend.push_back(entry);
    // The size is taken after the push, so it lies past the end of the name list: with two names
    // shown it is 3, and showEntry adds the item and selects position 2.
    showEntry(static_cast<int>(entries().size()), entry);
    markChanged();
}

void CQuickSendPropPage::onDelete() {
    int index = control(kNames).selection();
    if (index >= 0 && index < static_cast<int>(entries().size())) {
        setups_.quickSend.erase(setups_.quickSend.begin() + index);
        control(kNames).deleteItem(index);
        if (!entries().empty()) {
            // Selects the entry that moved into the gap, or the new last one. Deleting index 2 of
            // three leaves two entries and gives min(2, 1) = 1; deleting index 0 gives 0.
            int next = std::min(index, static_cast<int>(entries().size()) - 1);
            showEntry(next, entries()[next]);
        } else {
            disableForEmptyList();
        }
    }
    markChanged();
}

void CQuickSendPropPage::onRename() {
    CQuickSendSetup entry;
    int index = readControls(entry);
    if (index < 0 || index >= static_cast<int>(entries().size())) return;
    std::vector<std::string> others = namesOf(entries());
    // The entry's own name is taken out by position, so confirming it unchanged is accepted, while
    // a name held by another entry is still refused.
    others.erase(others.begin() + index);
    std::optional<std::string> name = askNewName(context_, entry.name, others);
    if (!name) return;
    entry.name = *name;
    storeEntry(index, entry);
    control(kNames).setItem(index, nameItem(entry.name));
    control(kNames).select(index);
    markChanged();
}

void CQuickSendPropPage::onConnection(int id) {
    // Clicking the checked button again must not clear the chosen setup.
    if (control(id).checked()) return;
    bool dialup = id == kDialup;
    control(kDialup).setChecked(dialup);
    control(kWLan).setChecked(!dialup);
    control(kConnectionDetail).setEnabled(true);
    control(kConnection).clearItems();
    // The remembered name is dropped and the entry stored while the list is empty, so it keeps the
    // new mode with no connectName. A name from the other kind of connection would mean nothing
    // here. The list is filled afterwards with nothing chosen.
    remembered(dialup ? SetupKind::Dialup : SetupKind::WLan).clear();
    storeShown();
    fillNames(control(kConnection), dialup ? namesOf(setups_.dialup) : namesOf(setups_.wlan), {});
    markChanged();
}

void CQuickSendPropPage::onSendMethod(int id) {
    if (control(id).checked()) return;
    bool mail = id == kMail;
    control(kFtp).setChecked(!mail);
    control(kMail).setChecked(mail);
    control(kSendDetail).setEnabled(true);
    control(kAddressDetail).setEnabled(mail);
    control(kSend).clearItems();
    control(kAddress).clearItems();
    // Changing the method invalidates both the sending setup and the address, so the remembered
    // names of all three kinds go, and storeShown records empty names from the cleared lists.
    for (SetupKind kind : {SetupKind::FtpSend, SetupKind::Mail, SetupKind::Address}) remembered(kind).clear();
    storeShown();
    fillNames(control(kSend), mail ? namesOf(setups_.mail) : namesOf(setups_.ftpSend), {});
    if (mail) fillNames(control(kAddress), namesOf(setups_.address), {});
    else control(kAddress).setEnabled(false);
    control(kAddressLabel).setEnabled(mail);
    markChanged();
}

// Takes the shown entry into setups_ and writes the list of entries; the detail setups are not
// written here. On failure changed_ stays as it was, so unsaved edits still count as unsaved, and
// callers stop at the false result.
bool CQuickSendPropPage::applyNow() {
    storeShown();
    if (!storeKind(setups_.quickSend, context_.profile)) {
        message(msg::SettingsNotStored, ui::MessageIcon::Exclamation);
        return false;
    }
    changed_ = false;
    setModified(false);
    return true;
}

bool CQuickSendPropPage::onApply() { return applyNow(); }

// Lets an action go on only with stored entries. With unsaved changes the user is asked, and any
// answer but yes cancels the action and leaves the edits on the page. Without changes the entries
// are written with no question.
bool CQuickSendPropPage::applyAfterAsking(unsigned question) {
    if (changed_ && message(question, ui::MessageIcon::Question, ui::MessageButtons::YesNo) != ui::IDYES) return false;
    return applyNow();
}

void CQuickSendPropPage::onDetail(int id) {
    if (!applyAfterAsking(msg::SaveBeforeDetails)) return;
    CQuickSendSetup entry;
    int index = readControls(entry);

    // Which pages the sheet shows, and for which of them the entry hands a name in and out.
    std::vector<SetupKind> kinds;
    std::optional<SetupKind> handed;  // the page whose remembered name the entry adopts
    std::string* entryName = nullptr;
    bool connection = entry.connectMode == 0 || entry.connectMode == 1;
    bool send = entry.sendTypeMode == 0 || entry.sendTypeMode == 1;
    switch (id) {
    case kConnectionDetail:
        if (connection) kinds = {entry.connectMode == 0 ? SetupKind::Dialup : SetupKind::WLan};
        else kinds = {SetupKind::Dialup, SetupKind::WLan};
        if (connection) handed = kinds.front(), entryName = &entry.connectName;
        break;
    case kNetworkDetail:
        kinds = {SetupKind::Network};
        handed = SetupKind::Network, entryName = &entry.network;
        break;
    case kSendDetail:
        if (send) kinds = {entry.sendTypeMode == 0 ? SetupKind::FtpSend : SetupKind::Mail};
        else kinds = {SetupKind::FtpSend, SetupKind::Mail};
        if (send) handed = kinds.front(), entryName = &entry.sendTypeName;
        break;
    case kAddressDetail:
        kinds = {SetupKind::Address};
        handed = SetupKind::Address, entryName = &entry.address;
        break;
    default:
        kinds = {SetupKind::Network, SetupKind::WLan, SetupKind::Dialup, SetupKind::FtpSend, SetupKind::Mail,
                 SetupKind::Address};
        break;
    }

    DetailPages pages;
    CPinovaSettingPropSheet sheet(context_);
    sheet.setEntries(setups_.quickSend);
    std::vector<RefusedBlock> refused;
    for (SetupKind kind : kinds) {
        pages.add(kind, context_);
        SetupPageBase& page = *pages.page(kind);
        if (page.refusedBlock()) refused.push_back(*page.refusedBlock());
        if (id != kAllDetails) remembered(kind) = handed == kind ? *entryName : std::string();
        page.setRememberedName(remembered(kind));
        sheet.addPage(page);
    }
    reportRefused(refused);
    sheet.doModal();

    for (SetupKind kind : kinds) remembered(kind) = pages.page(kind)->rememberedName();
    refused.clear();
    auto reload = [&](auto& list) {
        using Record = typename std::remove_reference_t<decltype(list)>::value_type;
        if (std::optional<RefusedBlock> aside = movedAside<Record>(loadKind(list, context_.profile)))
            refused.push_back(*aside);
    };
    for (SetupKind kind : kinds) {
        switch (kind) {
        case SetupKind::Network: reload(setups_.network); break;
        case SetupKind::WLan: reload(setups_.wlan); break;
        case SetupKind::Dialup: reload(setups_.dialup); break;
        case SetupKind::FtpSend: reload(setups_.ftpSend); break;
        case SetupKind::Mail: reload(setups_.mail); break;
        case SetupKind::Address: reload(setups_.address); break;
        }
    }
    reportRefused(refused);
    if (handed && *entryName != remembered(*handed)) {
        *entryName = remembered(*handed);
        markChanged();
    }
    if (id == kAllDetails) readControls(entry);
    if (index < 0) return;  // no entry to show: nothing to refresh, and none is made
    filling_ = true;
    control(kNames).select(index);
    showSetupLists(entry, false);
    filling_ = false;
}

// Whether the code page of the program's language can hold every text of the file; if not,
// the user learns which entry and field stand in the way.
bool CQuickSendPropPage::writable() {
    const std::optional<UnwritableText> unwritable = findUnwritableText(setups_, context_.codePage);
    if (!unwritable) return true;
    messageBox(unwritableMessage(*unwritable, [this](unsigned id) { return context_.text(id); }), kMessageCaption,
               ui::MessageIcon::Exclamation);
    return false;
}

void CQuickSendPropPage::onSaveInFile() {
    if (!applyAfterAsking(msg::SaveChanges) || !writable()) return;
    std::string desktop = platform::homeFolder() + "/Desktop";
    std::optional<std::string> folder =
        context_.desktop.files.browseFolder({context_.text(msg::SelectFolder),
                                             platform::folderExists(desktop) ? desktop : platform::homeFolder()});
    if (!folder || folder->empty()) return;
    std::string path = parameterPathIn(*folder);
    if (platform::fileExists(path) &&
        message(msg::FileExists, ui::MessageIcon::Question, ui::MessageButtons::YesNo) != ui::IDYES)
        return;
    if (saveParameterFile(path, setups_, context_.codePage) != msg::SavedIn) {
        message(msg::FileCreationFailed, ui::MessageIcon::Exclamation);
        return;
    }
    messageBox(formatText(context_.text(msg::SavedIn), {path}), kMessageCaption, ui::MessageIcon::Information);
}

void CQuickSendPropPage::onTransfer() {
    if (!applyAfterAsking(msg::SaveChanges) || !writable()) return;
    if (message(msg::ClearsCameraSettings, ui::MessageIcon::Question, ui::MessageButtons::YesNo) != ui::IDYES) return;
    CConnectingDlg connecting(context_, camera_.busy);
    for (unsigned shown : transferToCamera(setups_, context_.codePage, camera_.link, camera_.ports, &connecting)) {
        ui::MessageIcon icon = shown == msg::Transferred ? ui::MessageIcon::Information
                               : shown == msg::InternalMemoryFull || shown == msg::CardWriteProtected ||
                                       shown == msg::UnexpectedError
                                   ? ui::MessageIcon::None
                                   : ui::MessageIcon::Exclamation;
        message(shown, icon);
    }
}

// --- the main sheet

CQuickSendPropSheet::CQuickSendPropSheet(const PageContext& context, CameraAccess camera)
    : ui::PropertySheet(context.text(1), context.desktop), context_(context), page_(context, std::move(camera)) {
    useProgramButtonTexts(*this, context);
    // The page is a member, so it lives as long as the sheet that shows it.
    addPage(page_);
}

bool CQuickSendPropSheet::onInitDialog() {
    bool result = ui::PropertySheet::onInitDialog();
    // If the resources give no text, neither the separator nor the item is added.
    if (std::string about = context_.text(95); !about.empty()) {
        systemMenu().appendSeparator();
        ui::MenuEntry item;
        item.command = kAboutCommand;
        item.text = about;
        systemMenu().append(std::move(item));
        systemMenuChanged();
    }
    setIcon(kProgramIcon);
    return result;
}

void CQuickSendPropSheet::onSystemCommand(unsigned command) {
    // The low four bits of a system command are reserved for the system and must be masked off
    // before comparing: 0x0103 and 0x0100 both become 0x0100. The command number therefore needs
    // those bits to be zero.
    if ((command & 0xFFF0) == kAboutCommand) {
        CAboutDlg about(context_);
        about.setIcon(kProgramIcon);
        about.doModal();
    }
}

}  // namespace pinovasetting
