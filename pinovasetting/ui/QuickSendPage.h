#pragma once
// CQuickSendPropPage: the Communication List. Each entry names a connection (dial-up or
// wireless LAN), a network setup and a send method (FTP, or mail with an address); the
// setups themselves are edited in the detailed-setups sheet that its detail commands open.
// From here the list is stored, saved as SYSTEM.PRM into a folder, or sent to the camera.
#include <array>
#include <string>
#include <vector>

#include "camlink/CamLink.h"
#include "pinovasetting/core/CameraTransfer.h"
#include "pinovasetting/core/ParameterFile.h"
#include "pinovasetting/core/SetupStore.h"
#include "pinovasetting/ui/PageContext.h"
#include "pinovasetting/ui/SmallDialogs.h"
#include "ui/model/PropertySheet.h"

namespace pinovasetting {

inline constexpr unsigned kQuickSendDialog = 138;

// The camera the page sends to, and what the desktop does while the link opens.
struct CameraAccess {
    camlink::ICamLink& link;
    PortDiscovery ports = systemPortDiscovery();
    BusyHooks busy;
};

enum class SetupKind { Network, WLan, Dialup, FtpSend, Mail, Address };

class CQuickSendPropPage final : public ui::PropertyPage {
public:
    CQuickSendPropPage(const PageContext& context, CameraAccess camera);

    const SetupList<CQuickSendSetup>& entries() const { return setups_.quickSend; }
    const AllSetups& setups() const { return setups_; }
    bool changed() const { return changed_; }
    const std::string& rememberedName(SetupKind kind) const { return remembered_[static_cast<int>(kind)]; }

protected:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;
    bool onApply() override;

private:
    int readControls(CQuickSendSetup& entry) const;
    void storeEntry(int index, const CQuickSendSetup& entry);
    void showEntry(int index, const CQuickSendSetup& entry);
    // Steps 2 to 4 of showing an entry: the connection, network, send and address lists.
    void showSetupLists(const CQuickSendSetup& entry, bool setDetailButtons);
    void markChanged();
    void disableForEmptyList();
    void storeShown();

    void onAdd();
    void onDelete();
    void onRename();
    void onConnection(int id);
    void onSendMethod(int id);
    void onDetail(int id);
    void onSaveInFile();
    void onTransfer();
    // Stores unsaved changes after the question; false when the user said No or the store failed.
    bool applyAfterAsking(unsigned question);
    bool applyNow();
    void reportRefused(const std::vector<RefusedBlock>& refused);
    bool writable();
    int message(unsigned id, ui::MessageIcon icon, ui::MessageButtons buttons = ui::MessageButtons::Ok);
    std::string& remembered(SetupKind kind) { return remembered_[static_cast<int>(kind)]; }

    const PageContext& context_;
    CameraAccess camera_;
    AllSetups setups_;
    std::vector<RefusedBlock> refused_;
    std::array<std::string, 6> remembered_;
    bool changed_ = false;
    bool filling_ = false;
};

// CQuickSendPropSheet: the main window, the Communication List's sheet with the About item
// in its system menu.
class CQuickSendPropSheet final : public ui::PropertySheet {
public:
    CQuickSendPropSheet(const PageContext& context, CameraAccess camera);
    CQuickSendPropPage& page() { return page_; }

protected:
    bool onInitDialog() override;
    void onSystemCommand(unsigned command) override;

private:
    const PageContext& context_;
    CQuickSendPropPage page_;
};

inline constexpr unsigned kAboutCommand = 0xFF0;

}  // namespace pinovasetting
