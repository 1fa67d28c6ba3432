/*
 * Fills the option dialog from private copies of the settings and writes the controls back into
 * those copies when OK is pressed. The constructor takes the copies, onInitDialog shows them,
 * onCommand keeps the duplicate box in step with the radio buttons and opens the two browse
 * dialogs, and onOK reads the controls back. onOK stores values before it checks the linked
 * application and the address, so an attempt that is turned back leaves the copies partly changed
 * and the dialog open.
 */
#include "tranzo/ui/OptionDlg.h"

#include "platform/fs/Files.h"
#include "platform/process/Process.h"
#include "tranzo/ui/DownloadDisplay.h"
#include "ui/model/Ipv4Text.h"

namespace tranzo {
namespace {

constexpr unsigned kIdsFolderTitle = 5100;
constexpr unsigned kIdsApplicationTitle = 5103;
constexpr unsigned kIdsApplicationFilter = 5216;
constexpr unsigned kMsgNoLinkedApplication = 4028;
constexpr unsigned kMsgNotAnApplication = 3002;
constexpr const char* kProgramsFolder = "/usr/bin";

}  // namespace

OptionDlg::OptionDlg(const platform::DialogTemplate& resource, ui::Desktop& desktop,
                     const platform::Resources& resources, camlink::ICamLink& link, const StoredSettings& settings)
    : Dialog(resource, desktop), resources_(resources), link_(link), save_(settings.save),
      appLink_(settings.appLink), saveHistory_(settings.saveHistory), aplHistory_(settings.aplHistory) {}

bool OptionDlg::onInitDialog() {
    control(kSaveAuto).setChecked(save_.autoSave != 0);
    ui::Control& folder = control(kSaveFolder);
    folder.setLimit(kTextLimit);
    for (const std::string& entry : saveHistory_) folder.addItem(entry);
    folder.setText(save_.saveFolder);
    // Three radio buttons stand for two fields: autoCreate 0 is kNotCreated, otherwise a non-zero
    // autoCreateType is kPerDate and zero is kPerSave. onOK writes the same mapping back, so the
    // two places must change together.
    if (save_.autoCreate == 0) checkRadioButton(kNotCreated, kPerSave, kNotCreated);
    else if (save_.autoCreateType != 0) checkRadioButton(kNotCreated, kPerSave, kPerDate);
    else {
        checkRadioButton(kNotCreated, kPerSave, kPerSave);
        // Sets for the first display what onCommand does on a click of kPerSave.
        control(kDuplicate).setEnabled(false);
    }
    control(kDuplicate).setChecked(save_.duplicateRead != 0);
    control(kStartAfterSave).setChecked(appLink_.startAfterSave != 0);
    ui::Control& link = control(kLinkPath);
    link.setLimit(kTextLimit);
    for (const std::string& entry : aplHistory_) link.addItem(entry);
    link.setText(appLink_.linkPath);
    control(kAddress).setText(dottedAddress(save_.ipAddress));
    return true;
}

void OptionDlg::onCommand(int id, ui::Notification notification) {
    if (notification == ui::Notification::Clicked) {
        switch (id) {
        case kNotCreated:
        case kPerDate: control(kDuplicate).setEnabled(true); return;
        case kPerSave: control(kDuplicate).setEnabled(false); return;
        case kBrowseFolder: browseFolder(); return;
        case kBrowseLink: browseApplication(); return;
        default: break;
        }
    }
    // Other notifications of the ids above come here too, not just unknown ids.
    Dialog::onCommand(id, notification);
}

void OptionDlg::browseFolder() {
    const std::optional<std::string> chosen = desktop().files.browseFolder(
        ui::FolderRequest{std::string(resources_.string(kIdsFolderTitle)), control(kSaveFolder).text()});
    // A cancelled or empty choice leaves the typed folder as it is.
    if (chosen && !chosen->empty()) control(kSaveFolder).setText(*chosen);
}

void OptionDlg::browseApplication() {
    ui::FileRequest request;
    request.title = resources_.string(kIdsApplicationTitle);
    request.filter = resources_.string(kIdsApplicationFilter);
    request.initialPath = kProgramsFolder;
    request.hideReadOnly = true;
    request.mustExist = true;
    if (const std::optional<std::string> chosen = desktop().files.openFile(request)) control(kLinkPath).setText(*chosen);
}

void OptionDlg::onOK() {
    save_.autoSave = control(kSaveAuto).checked() ? 1 : 0;
    save_.saveFolder = control(kSaveFolder).text();
    switch (checkedRadioButton(kNotCreated, kPerSave)) {
    case kNotCreated: save_.autoCreate = 0, save_.autoCreateType = 0; break;
    case kPerDate: save_.autoCreate = 1, save_.autoCreateType = 1; break;
    case kPerSave: save_.autoCreate = 1, save_.autoCreateType = 0; break;
    // With no button checked both fields keep their earlier values.
    default: break;
    }
    // Read even while the box is disabled, so its tick survives a choice of kPerSave.
    save_.duplicateRead = control(kDuplicate).checked() ? 1 : 0;
    appLink_.startAfterSave = control(kStartAfterSave).checked() ? 1 : 0;
    appLink_.linkPath = control(kLinkPath).text();
    // An empty path means no linked application and skips both checks.
    if (!appLink_.linkPath.empty()) {
        if (!platform::fileExists(appLink_.linkPath) && !platform::folderExists(appLink_.linkPath)) {
            showMessage(resources_, desktop(), kMsgNoLinkedApplication);
            return;
        }
        if (!platform::isApplicationFile(appLink_.linkPath)) {
            showMessage(resources_, desktop(), kMsgNotAnApplication);
            return;
        }
    }
    // An address that does not parse keeps the dialog open and puts the focus on the field,
    // without a message.
    const std::optional<ui::Ipv4> parts = ui::parseIpv4(control(kAddress).text());
    if (!parts) {
        setFocus(kAddress);
        return;
    }
    const std::uint32_t address = (std::uint32_t{(*parts)[0]} << 24) | ((*parts)[1] << 16) | ((*parts)[2] << 8) | (*parts)[3];
    save_.ipAddress = address;
    // Reached only when every check has passed, so a refused OK does not touch the camera link.
    link_.SetCameraAddress(cameraAddressText(address).c_str(), 0, 0);
    endDialog(ui::IDOK);
}

}  // namespace tranzo
