/*
 * Drives the control window: it fills the controls from the configuration, turns clicks into calls
 * on the server control and shows the results as message boxes, list lines and a state line. Start
 * goes through Apply first, and both read the same form. Tray events, changes of the connection
 * list and a second start's request enter through deliver(), while afterEvent() notices edited
 * paths and enables Apply. The configuration and the server control are held by reference, so both
 * must outlive the window.
 */
#include "pinftpd/ui/ServerDlg.h"

#include "pinftpd/ui/FolderDlg.h"
#include "pinftpd/ui/ServerAboutDlg.h"
#include "platform/net/LocalAddresses.h"
#include "platform/resources/Resources.h"

namespace pinftpd {

using ui::Notification;

namespace {

struct ModeButton {
    int id;
    StorageMode mode;
};
// One table serves both directions, buttonOf() and modeOf(). A new row needs a button id between
// kModeServer and kModeCamera, because the radio group is checked and read by that range.
constexpr ModeButton kModeButtons[] = {
    {ids::kModeServer, StorageMode::Server},
    {ids::kModeServerCamera, StorageMode::ServerCamera},
    {ids::kModeCamera, StorageMode::Camera},
};

// The radio button of a mode; 0 for a mode that has none.
int buttonOf(StorageMode mode) {
    for (const ModeButton& button : kModeButtons)
        if (button.mode == mode) return button.id;
    return 0;
}

// An id outside the table gives None rather than one of the three modes that have a button.
StorageMode modeOf(int button) {
    for (const ModeButton& candidate : kModeButtons)
        if (candidate.id == button) return candidate.mode;
    return StorageMode::None;
}

}  // namespace

CServerDlg::CServerDlg(const platform::Resources& resources, ui::Desktop& desktop, CServerConfig& config,
                       CServerControl& control)
    : Dialog(*resources.dialog(ids::kServerDialog), desktop), resources_(resources), config_(config), control_(control) {}

CServerDlg::~CServerDlg() {
    // The callback captures this and the server control lives on, so it is cleared before the
    // window goes.
    control_.onConnectionsChanged(nullptr);
    if (inTray_) desktop().tray.remove(ids::kTrayIcon);
}

bool CServerDlg::onInitDialog() {
    const std::string about(resources_.string(ids::kAboutText));
    // With an empty About text neither menu gets the entry, and the tray icon is added without a
    // menu.
    if (!about.empty()) {
        systemMenu().appendSeparator();
        ui::MenuEntry entry;
        entry.command = ids::kAboutCommand;
        entry.text = about;
        systemMenu().append(std::move(entry));
        systemMenuChanged();
    }
    setIcon(ids::kProgramIcon);
    std::optional<ui::Menu> trayMenu;
    if (!about.empty()) {
        trayMenu.emplace();
        ui::MenuEntry entry;
        entry.command = ids::kAboutCommand;
        entry.text = about;
        trayMenu->append(std::move(entry));
    }
    // The result decides later whether hide() may make the window invisible.
    inTray_ = desktop().tray.add(
        ui::TrayIcon{ids::kTrayIcon, ids::kProgramIcon, std::string(resources_.string(ids::kTitleText)), trayMenu},
        [this](ui::TrayEvent event) { deliver([&] { trayEvent(event); }); });
    for (int button : {ids::kBrowseFolder, ids::kBrowseLog})
        control(button).setImage(ui::ImageRef{platform::ImageKind::Bitmap, ids::kBrowseBitmap});

    const ApplyRequest shown = control_.formFromConfig();
    checkRadioButton(ids::kModeServer, ids::kModeCamera, buttonOf(config_.storageMode));
    // An unknown stored mode has button 0: nothing is checked, and the steps of a mode choice are
    // skipped.
    if (buttonOf(config_.storageMode) != 0) modeChosen();
    // Must follow modeChosen(), which enables Apply as it would after a click, although nothing
    // has changed yet.
    control(ids::kApply).setEnabled(false);
    for (int edit : {ids::kRootPath, ids::kLogFile}) control(edit).setLimit(247);
    control(ids::kRootPath).setText(shown.rootPath);
    control(ids::kLogFile).setText(shown.logFile);

    // The callback reports later changes only, so the lines that exist already are drawn by the
    // direct call after it.
    control_.onConnectionsChanged([this] { deliver([this] { showConnections(); }); });
    showConnections();
    showState();
    return true;
}

void CServerDlg::onCommand(int id, Notification notification) {
    if (notification != Notification::Clicked) return;
    switch (id) {
    case ids::kModeServer:
    case ids::kModeServerCamera:
    case ids::kModeCamera: modeChosen(); break;
    case ids::kBrowseFolder: browseFolder(); break;
    case ids::kBrowseLog: browseLog(); break;
    case ids::kApply:
        if (apply()) {
            // The focus leaves Apply before the button is disabled, so it does not stay on a
            // control that takes no input.
            setFocus(ids::kConnections);
            control(ids::kApply).setEnabled(false);
        }
        break;
    case ids::kStart: start(); break;
    case ids::kQuit: quit(); break;
    case ids::kHide: hide(); break;
    default: break;
    }
}

void CServerDlg::afterEvent() {
    if (ended()) return;
    // A change by typing or by a browse result marks the edit modified: it enables Apply.
    for (int edit : {ids::kRootPath, ids::kLogFile}) {
        ui::Control& c = control(edit);
        if (c.enabled() && c.modified()) {
            control(ids::kApply).setEnabled(true);
            // The flag is consumed here. Left set, it would enable Apply again right after a
            // successful Apply had disabled it.
            c.setModified(false);
        }
    }
}

// Every mode stores below the root folder, the Camera mode too, so the folder stays editable.
void CServerDlg::modeChosen() {
    control(ids::kBrowseFolder).setEnabled(true);
    control(ids::kRootPath).setEnabled(true);
    // The edit goes back to the configured folder, replacing a path that was typed but not
    // applied.
    control(ids::kRootPath).setText(config_.rootPath);
    control(ids::kApply).setEnabled(true);
}

ApplyRequest CServerDlg::form() const {
    return ApplyRequest{control(ids::kRootPath).text(), control(ids::kLogFile).text(),
                        modeOf(checkedRadioButton(ids::kModeServer, ids::kModeCamera))};
}

bool CServerDlg::apply() {
    const ServerMessage failure = control_.apply(form());
    showFailure(failure);
    // An empty folder name has become the default root folder.
    if (control(ids::kRootPath).text() != config_.rootPath) {
        control(ids::kRootPath).setText(config_.rootPath);
        // The edit now equals the configuration, so afterEvent() must not take this text for a new
        // change.
        control(ids::kRootPath).setModified(false);
    }
    return failure == ServerMessage::None;
}

void CServerDlg::start() {
    // A refused form ends here with the message apply() has shown; no start is tried.
    if (!apply()) return;
    setFocus(ids::kConnections);
    control(ids::kApply).setEnabled(false);
    // The form is read again because apply() may have replaced an empty folder by the default one.
    const ServerMessage failure = control_.start(form());
    showFailure(failure);
    // After a failure Start stays enabled, so the user can remove the cause and try again.
    if (failure == ServerMessage::None) control(ids::kStart).setEnabled(false);
    showState();
}

void CServerDlg::quit() {
    control_.quit();
    showState();
    endDialog(ui::IDOK);
}

void CServerDlg::hide() {
    // Without a notification area nothing would bring a hidden window back.
    if (inTray_) show(false);
    else userMinimize(true);
}

void CServerDlg::showFromOutside() { deliver([this] { bringToFront(); }); }

void CServerDlg::browseFolder() {
    ui::Control& edit = control(ids::kRootPath);
    // With the whole text selected, replaceSelection() swaps the full path. That marks the edit
    // modified, and afterEvent() then enables Apply.
    edit.setTextSelection(0, edit.text().size());
    CFolderDlg picker(resources_, desktop(), config_.rootPath);
    if (picker.doModal() == ui::IDOK) {
        config_.rootPath = picker.path();
        control_.configChanged();
        edit.replaceSelection(picker.path());
    }
}

void CServerDlg::browseLog() {
    ui::Control& edit = control(ids::kLogFile);
    edit.setTextSelection(0, edit.text().size());
    ui::FileRequest request;
    request.initialPath = config_.logFile;
    request.filter = std::string(resources_.string(ids::kLogFilterText));
    request.hideReadOnly = true;
    if (const auto chosen = desktop().files.openFile(request)) {
        config_.logFile = *chosen;
        control_.configChanged();
        edit.replaceSelection(*chosen);
    }
}

void CServerDlg::showFailure(ServerMessage message) {
    // Message values double as string resource ids, so None is sorted out before the lookup.
    if (message == ServerMessage::None) return;
    const std::string text = failureText(resources_.string(static_cast<unsigned>(message)), control_.failure(),
                                         resources_.string(static_cast<unsigned>(control_.failure().hint)));
    messageBox(text, kMessageCaption, ui::MessageIcon::Error);
}

void CServerDlg::showConnections() {
    ui::Control& list = control(ids::kConnections);
    list.clearItems();
    for (const std::string& line : control_.connections().lines()) list.addItem(line);
}

// What to type into the camera: every address the server can be reached at, and its port.
void CServerDlg::showState() {
    std::string text(resources_.string(control_.running() ? ids::kReceivingText : ids::kNotRunningText));
    if (control_.running()) {
        std::string addresses;
        for (const std::string& address : platform::localAddresses())
            addresses += (addresses.empty() ? "" : ", ") + address;
        if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, addresses);
        // The port comes from the running server, not from the configuration, where 0 leaves the
        // choice to the system.
        if (const std::size_t at = text.find("%u"); at != std::string::npos)
            text.replace(at, 2, std::to_string(control_.server()->listeningPort()));
    }
    control(ids::kServerState).setText(text);
}

void CServerDlg::trayEvent(const ui::TrayEvent& event) {
    if (event.kind == ui::TrayEventKind::LeftButtonDown) bringToFront();
    // A choice in the tray menu takes the same path as one in the system menu.
    if (event.kind == ui::TrayEventKind::Command) onSystemCommand(event.command);
}

void CServerDlg::onSystemCommand(unsigned command) {
    // The low four bits are masked off, as is usual for system commands: 0x10 and 0x13 both match
    // 16, while 0xF060 does not.
    if ((command & 0xFFF0u) != ids::kAboutCommand) return;
    CServerAboutDlg about(resources_, desktop());
    about.doModal();
}

}  // namespace pinftpd
