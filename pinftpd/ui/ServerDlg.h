#pragma once
// The control window: the settings of the store and the log, Apply, Start, Quit and Hide,
// the connection list, the notification-area icon and the About entry. What the buttons do
// to the server is CServerControl's; this class is the window's side of it.
#include <string>

#include "pinftpd/core/ServerControl.h"
#include "pinftpd/ui/ServerIds.h"
#include "platform/resources/Resources.h"
#include "ui/model/Dialog.h"

namespace pinftpd {

// The title of the window's message boxes: the program's name.
inline constexpr const char* kMessageCaption = "Pinftpd";

class CServerDlg : public ui::Dialog {
public:
    CServerDlg(const platform::Resources& resources, ui::Desktop& desktop, CServerConfig& config,
               CServerControl& control);
    ~CServerDlg() override;

    // A second start asked for the window: show it normally and in front.
    void showFromOutside();
    // Whether the icon went into the notification area (Hide needs it to come back).
    bool inTray() const { return inTray_; }

protected:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;
    // Enter and Escape never close this window.
    void onOK() override {}
    void onCancel() override {}
    // Quit is the default button; Enter must not end the program through it.
    bool onEnterKey(int /*focusId*/) override { return true; }
    void onClose() override { quit(); }
    void onSystemCommand(unsigned command) override;
    void afterEvent() override;

private:
    ApplyRequest form() const;
    bool apply();
    void start();
    void quit();
    void hide();
    void modeChosen();
    void browseFolder();
    void browseLog();
    void showFailure(ServerMessage message);
    void showConnections();
    void showState();
    void trayEvent(const ui::TrayEvent& event);

    const platform::Resources& resources_;
    CServerConfig& config_;
    CServerControl& control_;
    bool inTray_ = false;
};

}  // namespace pinftpd
