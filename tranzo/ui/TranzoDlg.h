#pragma once
// Tranzo's main window: a small frameless window in the shape of its skin with five skinned
// buttons, and an icon in the notification area. It owns the settings in memory, saves them
// with the window's place when it goes, and publishes the transfer state.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/resources/Resources.h"
#include "tranzo/core/DcCtrl.h"
#include "tranzo/core/LinkedApplication.h"
#include "tranzo/core/Settings.h"
#include "tranzo/ui/DownloadDisplay.h"
#include "tranzo/ui/EventPump.h"
#include "tranzo/ui/Notices.h"
#include "tranzo/ui/Skin.h"
#include "tranzo/ui/SkinnedButton.h"
#include "ui/model/ScreenInfo.h"
#include "ui/model/ShapedWindow.h"

namespace tranzo {

// What the window downloads with and starts programs through.
struct DownloadParts {
    camlink::ICamLink& link;
    camlink::IXifLib& xif;
    camlink::CommPortParams& commPortParams;
    EventPump& pump;
    ProgramStarter& starter;
    // The pause after a device change, before the camera is asked for.
    std::function<void(std::chrono::milliseconds)> wait;
    EngineEnvironment environment;
};

struct TranzoDlgContext {
    const platform::Resources& resources;
    const ui::ScreenInfo& screen;
    SettingsStore& store;
    std::string programFolder;
    std::string version;                  // shown in the About box
    std::function<bool()> cameraPresent;  // whether the camera is attached now
    DownloadParts* download = nullptr;    // none: the window cannot download
};

class TranzoDlg final : public ui::ShapedWindow, private SkinnedButtonParent {
public:
    TranzoDlg(TranzoDlgContext context, ui::Desktop& desktop);
    ~TranzoDlg() override;

    // What a second start of the program asks for.
    void showFromOutside() { bringToFront(); }
    // The end of the session, a signal or the close request of another program. During a
    // save the save is cancelled and the window closes once it has ended.
    void closeFromOutside() { requestClose(); }
    // The system's devices changed: the camera may have come or gone.
    void devicesChanged();
    bool busy() const { return busy_; }
    int connectionState() const { return connectionState_; }
    bool noticeOpen() const { return notice_.open(); }

    ui::HitArea hitTest(ui::PixelPoint at) const override;
    // Whether the window shows at once: asked at start, or no notification area to sit in.
    bool showsAtStart(bool asked) const { return asked || !trayAdded_; }

    SkinnedButton& button(int id);
    const StoredSettings& settings() const { return settings_; }
    bool usesSkin() const { return !settings_.skinFile.empty(); }

private:
    void onInitialize() override;
    void onPaint(ui::Painter& painter) override;
    void onShown(bool shown) override;
    void onClose() override { requestClose(); }

    void onButtonCommand(int id) override;
    void onButtonPress(int id) override;
    void onButtonMessage(unsigned message, int id) override;
    void onButtonDrop(int id, const std::vector<std::string>& paths) override;

    void layOutMainWindow();
    void layOutSkin();
    // Reads the skin definition file `path` for the screen's depth.
    void readSkin(const std::string& path);
    // A picture of the current skin; null where the skin names none or it does not load.
    ui::PictureRef skinPicture(SkinPart part, int face) const;
    SkinnedButton::Faces skinFaces(SkinPart part) const;
    // Makes button `index` at its place in the current skin, in the outline of its normal face.
    void makeSkinButton(std::size_t index);
    void layOutBuiltIn();
    // A bitmap of the built-in look, with its doubled picture.
    ui::PictureRef builtInPicture(unsigned bitmapId) const;
    std::optional<int> screenDepth() const;
    // Moves the window to its stored place kept on the screen, sizes it and shapes it to its
    // background.
    void placeWindow(Size size);
    // The window in the outline of its background, at both resolutions where it has both.
    void shapeTo(const ui::Picture& background);
    // Makes button `index` in the outline of its normal face; without that face it stays unmade.
    void shapeButton(std::size_t index, std::string caption, int x, int y, SkinnedButton::Faces faces);
    void addTrayIcon();
    void onTray(ui::TrayEvent event);
    // Menu `menuId` as it stands now: the settings' entries greyed during a save.
    std::optional<ui::Menu> menuNow(unsigned menuId) const;
    void trackMenu(unsigned menuId, std::optional<ui::PixelPoint> at = std::nullopt);
    void setBusy(bool busy);
    void onMenuCommand(unsigned command);
    void showAbout();
    void minimize();
    void resetButtons();
    // Whether the camera's presence changed since the last call.
    bool updateIndicator();
    void destroyWindow();
    void requestClose();

    // Commands
    void saveSequence(bool manual);
    void startApplication();
    void startAfterSave(const std::string& folder);
    void startDropped(const std::vector<std::string>& paths);
    void optionDialog();
    void skinChoice();
    void applySkin(const std::string& path);
    void acceptDropsForViewer();
    void message(unsigned id);
    void saveSettings();
    void publish(TransferStatus status);
    std::optional<Point> windowCorner() const;

    TranzoDlgContext context_;
    std::array<std::unique_ptr<SkinnedButton>, 5> buttons_;  // Menu, Minimize, Save, Application, Connect
    StoredSettings settings_;
    SkinDefinition skin_;
    ui::PictureRef background_;  // the skin's Base picture or bitmap 301
    bool busy_ = false;          // a save runs
    int connectionState_ = 0;    // 1 connected, 2 not, 0 before the first check
    int retries_ = kRetryLimit;  // automatic-save retries; failed opens are reported at the limit
    bool trayAdded_ = false;
    bool destroyed_ = false;
    bool closeRequested_ = false;
    TransferNotice notice_;
    std::unique_ptr<DownloadDisplay> display_;
    std::unique_ptr<DcCtrl> engine_;
};

}  // namespace tranzo
