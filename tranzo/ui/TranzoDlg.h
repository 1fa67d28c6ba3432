#pragma once
// Tranzo's main window: a small frameless window in the shape of its skin with five skinned
// buttons, and an icon in the notification area. It owns the settings in memory, saves them
// with the window's place when it goes, and publishes the transfer state.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/resources/Resources.h"
#include "tranzo/core/Settings.h"
#include "tranzo/ui/Skin.h"
#include "tranzo/ui/SkinnedButton.h"
#include "ui/model/ScreenInfo.h"
#include "ui/model/ShapedWindow.h"

namespace tranzo {

struct TranzoDlgContext {
    const platform::Resources& resources;
    const ui::ScreenInfo& screen;
    SettingsStore& store;
    std::string programFolder;
    std::string version;                  // shown in the About box
    std::function<bool()> cameraPresent;  // whether the camera is attached now
};

class TranzoDlg final : public ui::ShapedWindow, private SkinnedButtonParent {
public:
    TranzoDlg(TranzoDlgContext context, ui::Desktop& desktop);
    ~TranzoDlg() override;

    // What a second start of the program asks for.
    void showFromOutside() { bringToFront(); }
    // The end of the session, a signal or the close request of another program.
    void closeFromOutside() { destroyWindow(); }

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
    void onClose() override { destroyWindow(); }

    void onButtonCommand(int id) override;
    void onButtonMessage(unsigned message, int id) override;
    void onButtonDrop(int id, const std::vector<std::string>& paths) override;

    void layOutMainWindow();
    void layOutSkin();
    void layOutBuiltIn();
    std::optional<int> screenDepth() const;
    // Moves the window to its stored place kept on the screen, sizes it and shapes it to its
    // background.
    void placeWindow(Size size);
    // Makes button `index` in the outline of its normal face; without that face it stays unmade.
    void shapeButton(std::size_t index, std::string caption, int x, int y, SkinnedButton::Faces faces);
    void addTrayIcon();
    void onTray(ui::TrayEvent event);
    void trackMenu(unsigned menuId);
    void onMenuCommand(unsigned command);
    void showAbout();
    void minimize();
    void resetButtons();
    void updateIndicator();
    void destroyWindow();
    std::optional<Point> windowCorner() const;

    TranzoDlgContext context_;
    std::array<std::unique_ptr<SkinnedButton>, 5> buttons_;  // Menu, Minimize, Save, Application, Connect
    StoredSettings settings_;
    SkinDefinition skin_;
    ui::PictureRef background_;  // the skin's Base picture or bitmap 301
    bool trayAdded_ = false;
    bool destroyed_ = false;
};

}  // namespace tranzo
