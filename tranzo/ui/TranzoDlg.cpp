/*
 * Runs the main window: lays it out from a skin or from the built-in bitmaps, owns its buttons,
 * turns button, menu and tray events into actions, and takes everything down once. onInitialize
 * loads the settings first, because the layout takes the skin path and the captions from them.
 * Both looks end in placeWindow and shapeButton, while applySkin changes a window that already
 * exists. Events meet in onButtonCommand and onMenuCommand, where busy_ holds back a second save,
 * the options and the skin choice. resetButtons clears the pointer state that menus and hiding can
 * leave behind.
 */
#include "tranzo/ui/TranzoDlg.h"

#include "platform/fs/PathNames.h"
#include "tranzo/core/Strings.h"
#include "tranzo/core/Trace.h"
#include "tranzo/ui/TranzoIds.h"
#include "ui/model/Dialog.h"
#include "ui/model/Menu.h"
#include "ui/model/TextRules.h"

namespace tranzo {
namespace {

constexpr const char* kSource = "VexloTranzoDlgCommand";
constexpr std::size_t kTrayTipBytes = 127;
constexpr int kRightStrip = 3;    // pixels along the right edge that do not move the window
constexpr int kStripMargin = 20;  // ... except this near the top and the bottom

// The buttons in the order they are made, with their places in the skin and the built-in look.
struct ButtonPlan {
    int id;
    SkinPart part;
    unsigned skinCaption;
    int x, y;
    std::array<unsigned, 6> bitmaps;  // normal, click, rollover, disable, rollover2, rollover3; 0 none
};
// The index of an entry is also the index of its button in buttons_, so the loops below and
// shapeButton depend on one shared order.
constexpr std::array<ButtonPlan, 5> kButtons = {{
    {ids::kMenuButton, kMenu, ids::kIdsMenuCaption, 12, 8, {411, 412, 413, 0, 0, 0}},
    {ids::kMinimizeButton, kIcon, ids::kIdsMinimizeCaption, 204, 8, {391, 392, 393, 0, 0, 0}},
    {ids::kSaveButton, kSave1, kIdsSaveCaption, 104, 8, {311, 312, 313, 314, 0, 0}},
    {ids::kApplicationButton, kApl1, kIdsApplicationCaption, 144, 8, {361, 362, 363, 364, 0, 0}},
    {ids::kConnectButton, kConnect, ids::kIdsConnectCaption, 236, 16, {381, 0, 0, 384, 0, 0}},
}};

// The text with its first "%s" replaced.
std::string formatted(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    // A pattern without "%s" comes back unchanged and the value is dropped.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

TranzoDlg::TranzoDlg(TranzoDlgContext context, ui::Desktop& desktop)
    : ShapedWindow(desktop), context_(std::move(context)), notice_(desktop) {
    // Without download parts display_ and engine_ stay null: menuNow then disables the options and
    // skin entries, and destroyWindow tests engine_ before using it. The member is read because
    // the parameter has been moved from.
    if (DownloadParts* parts = context_.download) {
        display_ = std::make_unique<DownloadDisplay>(context_.resources, desktop, *this, parts->pump);
        // The engine is given a reference to the display, so the display is made first.
        engine_ = std::make_unique<DcCtrl>(parts->link, parts->xif, *display_, parts->environment);
    }
    // The button objects exist from here on, but they join the window only when shapeButton calls
    // CreateShaped, which a skin without a normal face never reaches.
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        buttons_[i] = std::make_unique<SkinnedButton>(*this, static_cast<SkinnedButtonParent&>(*this), kButtons[i].id);
    // Stands in as the title until onInitialize sets the one from the string table.
    if (const platform::DialogTemplate* resource = context_.resources.dialog(ids::kMainDialog))
        setCaption(std::string(resource->caption));
    setIcon(ids::kProgramIcon);
    publish(TransferStatus::Idle);
}

TranzoDlg::~TranzoDlg() { destroyWindow(); }

SkinnedButton& TranzoDlg::button(int id) {
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i].id == id) return *buttons_[i];
    // An unknown id gives the first button, the menu button, so callers must pass an id from
    // kButtons.
    return *buttons_[0];
}

void TranzoDlg::onInitialize() {
    settings_ = context_.store.loadAll();
    layOutMainWindow();
    setIcon(ids::kProgramIcon);
    // Must come before addTrayIcon, which takes the tip from the caption.
    setCaption(std::string(context_.resources.string(kIdsWindowTitle)));
    acceptDropsForViewer();
    addTrayIcon();
    updateIndicator();
}

void TranzoDlg::layOutMainWindow() {
    // The window is hidden while it is rebuilt and is not shown again here.
    show(false);
    if (usesSkin()) layOutSkin();
    else layOutBuiltIn();
}

std::optional<int> TranzoDlg::screenDepth() const {
    const std::optional<ui::ScreenMetrics> screen = context_.screen.primaryScreen();
    return screen ? std::optional<int>(screen->depth) : std::nullopt;
}

void TranzoDlg::placeWindow(Size size) {
    const std::optional<ui::ScreenMetrics> screen = context_.screen.primaryScreen();
    // Without a known screen the store gets no area to go by, only the window's size.
    const std::optional<Size> area = screen ? std::optional<Size>(Size{screen->width, screen->height}) : std::nullopt;
    const Point at = context_.store.loadWindowPosition(area, size);
    move(at.x, at.y);
    resize(size.width, size.height);
    // The outline comes from background_, so both layouts set it before they call placeWindow.
    // Without a background no outline is set here.
    if (background_) shapeTo(*background_);
}

void TranzoDlg::shapeTo(const ui::Picture& background) {
    std::optional<ui::Region> doubled;
    // The doubled outline is computed from the doubled picture itself, not scaled up from the
    // plain one, so it can follow the finer edge.
    if (background.doubled) doubled = regionFromBitmap(*background.doubled, kKeyColour);
    setOutline(regionFromBitmap(background, kKeyColour), std::move(doubled));
}

void TranzoDlg::shapeButton(std::size_t index, std::string caption, int x, int y, SkinnedButton::Faces faces) {
    if (!faces[SkinnedButton::Normal]) return;  // no outline: the button is not made
    SkinnedButton& b = *buttons_[index];
    // The outline is read from the normal face here, which is why the faces are moved into the
    // button only at the end.
    b.CreateShaped(std::move(caption), x, y, regionFromBitmap(*faces[SkinnedButton::Normal], kKeyColour));
    // Where the caption is empty assistive technologies still name the button.
    b.setFallbackName(std::string(context_.resources.string(kButtons[index].skinCaption)));
    b.setFaces(std::move(faces));
}

void TranzoDlg::readSkin(const std::string& path) {
    const std::optional<platform::IniFile> file = platform::IniFile::load(path);
    // A file that does not load is read as an empty definition: sizes and places become 0 and
    // every image is "NULL", so no background or button picture results.
    skin_ = readSkinDefinition(file.value_or(platform::IniFile{}), context_.programFolder, screenDepth());
}

ui::PictureRef TranzoDlg::skinPicture(SkinPart part, int face) const {
    const std::optional<std::string> path = skin_.imagePath(part, face);
    return path ? pictureFromFile(*path) : nullptr;
}

SkinnedButton::Faces TranzoDlg::skinFaces(SkinPart part) const {
    SkinnedButton::Faces faces{};
    for (int face = 0; face < 6; ++face) faces[face] = skinPicture(part, face);
    return faces;
}

void TranzoDlg::makeSkinButton(std::size_t index) {
    const ButtonPlan& plan = kButtons[index];
    const SkinElement& element = skin_.elements[plan.part];
    shapeButton(index, std::string(context_.resources.string(plan.skinCaption)), element.xpos, element.ypos,
                skinFaces(plan.part));
}

void TranzoDlg::layOutSkin() {
    // Fills skin_, which skinPicture and makeSkinButton read, so it must precede them.
    readSkin(settings_.skinFile);
    background_ = skinPicture(kBase, SkinnedButton::Normal);
    placeWindow(Size{skin_.windowWidth, skin_.windowHeight});
    for (std::size_t i = 0; i < kButtons.size(); ++i) makeSkinButton(i);
}

void TranzoDlg::applySkin(const std::string& path) {
    settings_.skinFile = path;
    // An empty path is only remembered in settings_ and followed by a repaint; the window keeps
    // its present look and nothing is saved here.
    if (!path.empty()) {
        readSkin(path);
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            SkinnedButton& b = *buttons_[i];
            const SkinElement& element = skin_.elements[kButtons[i].part];
            if (!b.created()) {
                // A button that the earlier look left out can appear with this skin, if the skin
                // has a normal face for it.
                makeSkinButton(i);
            } else if (SkinnedButton::Faces faces = skinFaces(kButtons[i].part); faces[SkinnedButton::Normal]) {
                // Taken before the faces are moved into Reskin, which would leave nothing to read
                // the outline from.
                const ui::Region outline = regionFromBitmap(*faces[SkinnedButton::Normal], kKeyColour);
                b.Reskin(outline, std::move(faces));
            }  // without its new picture a button keeps its old look
            // Still not created when the new skin has no normal face for it either.
            if (!b.created()) continue;
            // A skin that gives no size keeps the size of the button's outline.
            const ui::PixelRect box = b.outline().bounds();
            // Width and height fall back separately. A button that kept its old look is moved to
            // the new skin's position as well.
            b.setPlace({element.xpos, element.ypos, element.width > 0 ? element.width : box.width,
                        element.height > 0 ? element.height : box.height});
        }
        // A window at the right edge of the screen stays there with its top right corner.
        const ui::PixelRect before = geometry();
        const std::optional<ui::ScreenMetrics> screen = context_.screen.primaryScreen();
        resize(skin_.windowWidth, skin_.windowHeight);
        if (screen && before.x + before.width >= screen->width)
            move(std::max(before.x + before.width - skin_.windowWidth, 0), before.y);
        // If the new background does not load, the old picture and outline stay.
        if (ui::PictureRef base = skinPicture(kBase, SkinnedButton::Normal)) {
            shapeTo(*base);
            background_ = std::move(base);
        }
        saveSettings();
    }
    invalidate();
}

ui::PictureRef TranzoDlg::builtInPicture(unsigned bitmapId) const {
    // A bitmap's doubled version has the same id plus a fixed offset; pictureFromBitmap takes an
    // empty span as having none.
    return pictureFromBitmap(context_.resources.bitmap(bitmapId), context_.resources.bitmap(bitmapId + ids::kDoubledBitmap));
}

void TranzoDlg::layOutBuiltIn() {
    // Set before placeWindow, which shapes the window from it.
    background_ = builtInPicture(ids::kBuiltInBackground);
    placeWindow(kBuiltInWindow);

    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonPlan& plan = kButtons[i];
        SkinnedButton::Faces faces{};
        for (int face = 0; face < 6; ++face)
            if (plan.bitmaps[face] != 0) faces[face] = builtInPicture(plan.bitmaps[face]);
        // Menu and Minimize have no caption here, and so no tooltip.
        std::string caption;
        // Save and application captions come from the settings, so they differ from the skin look,
        // which takes them from the resources.
        if (plan.id == ids::kSaveButton) caption = settings_.save.caption;
        else if (plan.id == ids::kApplicationButton) caption = settings_.appLink.caption;
        else if (plan.id == ids::kConnectButton) caption = std::string(context_.resources.string(ids::kIdsConnectCaption));
        shapeButton(i, std::move(caption), plan.x, plan.y, std::move(faces));
    }
}

void TranzoDlg::addTrayIcon() {
    // Without a notification area trayAdded_ is not set, and minimize then uses a normal minimized
    // window.
    if (!desktop().tray.available()) return;
    ui::TrayIcon icon{ids::kTrayIconId, ids::kProgramIcon, std::string(ui::fitUtf8(caption(), kTrayTipBytes)),
                      menuNow(ids::kTrayMenu)};
    // The callback holds `this`, so the icon has to be removed before the window goes;
    // destroyWindow does that.
    trayAdded_ = desktop().tray.add(icon, [this](ui::TrayEvent event) { onTray(event); });
}

void TranzoDlg::onTray(ui::TrayEvent event) {
    if (event.kind == ui::TrayEventKind::LeftButtonDown) {
        bringToFront();
    } else if (event.kind == ui::TrayEventKind::RightButtonUp) {
        trackMenu(ids::kTrayMenu);
    } else if (event.kind == ui::TrayEventKind::Command) {
        // The tray can deliver a chosen command as an event, because its menu was handed over with
        // the icon. This path bypasses trackMenu, hence the reset of its own.
        onMenuCommand(event.command);
        resetButtons();
    }
}

// Builds the menu anew on each call, so the enabled state follows busy_ and engine_ at that
// moment. Without the resource there is no menu.
std::optional<ui::Menu> TranzoDlg::menuNow(unsigned menuId) const {
    const platform::MenuTemplate* resource = context_.resources.menu(menuId);
    if (!resource) return std::nullopt;
    ui::Menu menu = ui::Menu(*resource).subMenu(0);
    // The settings stay as they are while a save runs on them.
    for (unsigned command : {ids::kCommandOptions, ids::kCommandBackground})
        if (ui::MenuEntry* entry = menu.find(command); entry && (busy_ || !engine_)) entry->enabled = false;
    return menu;
}

void TranzoDlg::setBusy(bool busy) {
    busy_ = busy;
    // The tray was given its menu earlier and must be sent a fresh one when busy_ changes; the
    // button's menu is built each time it opens.
    if (trayAdded_) {
        if (const std::optional<ui::Menu> menu = menuNow(ids::kTrayMenu)) desktop().tray.setMenu(ids::kTrayIconId, *menu);
    }
}

void TranzoDlg::trackMenu(unsigned menuId, std::optional<ui::PixelPoint> at) {
    if (const std::optional<ui::Menu> menu = menuNow(menuId)) {
        if (const std::optional<unsigned> command = desktop().host.popupMenu(*menu, at)) onMenuCommand(*command);
    }
    // Runs after the command, and also when nothing was chosen or the menu is missing.
    resetButtons();
}

void TranzoDlg::onMenuCommand(unsigned command) {
    switch (command) {
        case ids::kCommandAbout:
            showAbout();
            trace(kSource, __LINE__, "N:OnCommandAbout...");
            break;
        case ids::kCommandExit:
            trace(kSource, __LINE__, "N:OnCommandEnd...");
            requestClose();
            break;
        case ids::kCommandOptions:
            // Tested again although menuNow disables the entry, since a menu built before the save
            // began can still deliver the command.
            if (!busy_) optionDialog();
            break;
        case ids::kCommandBackground:
            if (!busy_) skinChoice();
            break;
        default:
            break;
    }
}

void TranzoDlg::showAbout() {
    const platform::DialogTemplate* resource = context_.resources.dialog(ids::kAboutDialog);
    if (!resource) return;
    ui::Dialog about(*resource, desktop());
    about.setIcon(ids::kProgramIcon);
    if (ui::Control* line = about.find(ids::kVersionLine))
        line->setText(formatted(context_.resources.string(ids::kIdsVersionLine), context_.version));
    about.doModal();
}

void TranzoDlg::onButtonCommand(int id) {
    switch (id) {
        case ids::kSaveButton:
            trace(kSource, __LINE__, "N:OnCommandSave...");
            // Keeps a second save from starting while one is running.
            if (!busy_) saveSequence(true);
            break;
        case ids::kApplicationButton:
            startApplication();
            break;
        case ids::kMinimizeButton:
            trace(kSource, __LINE__, "N:OnCommandIcon...");
            minimize();
            break;
        // The menu button ends here too: its menu opens from onButtonMessage or onButtonPress
        // instead.
        default:
            break;
    }
}

// Pressed by the keyboard or an assistive technology: the menu opens below its button.
void TranzoDlg::onButtonPress(int id) {
    if (id != ids::kMenuButton) return onButtonCommand(id);
    const ui::PixelRect place = button(id).place();
    // Button places are relative to the window, so its position is added. With the window at 100,
    // 50 and a button at 12, 8 that is 20 high, the menu opens at 112, 78.
    trackMenu(ids::kButtonMenu, ui::PixelPoint{geometry().x + place.x, geometry().y + place.y + place.height});
}

void TranzoDlg::onButtonMessage(unsigned message, int id) {
    // By the time this message arrives release has cleared the button's held and pushed flags, so
    // the button does not look pressed while the menu is open. trackMenu does its own reset.
    if (message == WM_SKINBTN_LBUTTONUP && id == ids::kMenuButton) trackMenu(ids::kButtonMenu);
    else resetButtons();
}

void TranzoDlg::onButtonDrop(int id, const std::vector<std::string>& paths) {
    // Files dropped on other buttons are ignored.
    if (id == ids::kApplicationButton) startDropped(paths);
}

void TranzoDlg::minimize() {
    if (!visible()) return;
    // Without a notification area a hidden window could not be found again.
    if (trayAdded_) show(false);
    else setMinimized(true);
}

// Resets on showing and on hiding alike, so that a glow or a press from before does not reappear
// with the window.
void TranzoDlg::onShown(bool) { resetButtons(); }

void TranzoDlg::resetButtons() {
    for (auto& b : buttons_) b->ResetState();
}

ui::HitArea TranzoDlg::hitTest(ui::PixelPoint at) const {
    const ui::PixelRect g = geometry();
    // In a window of 280 by 60 the strip is x from 277 and y from 21 to 39; everywhere else counts
    // as caption.
    const bool rightStrip = at.x >= g.width - kRightStrip && at.y > kStripMargin && at.y < g.height - kStripMargin;
    return rightStrip ? ui::HitArea::Client : ui::HitArea::Caption;
}

void TranzoDlg::onPaint(ui::Painter& painter) {
    if (background_) painter.drawPicture(*background_, {0, 0, background_->width, background_->height});
}

std::optional<Point> TranzoDlg::windowCorner() const {
    // A window that has not been placed has no corner to report.
    if (!placed()) return std::nullopt;
    return Point{geometry().x, geometry().y};
}

void TranzoDlg::destroyWindow() {
    if (destroyed_) return;
    // Set before the steps below, so that a nested call, or the destructor after an explicit call,
    // returns at once.
    destroyed_ = true;
    if (engine_) engine_->closePort();
    notice_.closeIfOpen();
    publish(TransferStatus::Idle);
    background_.reset();
    // Before initialisation settings_ has not been loaded, and saving then would overwrite the
    // stored settings with defaults. The save comes before end, while the window still exists.
    if (initialized()) saveSettings();
    if (trayAdded_) desktop().tray.remove(ids::kTrayIconId);
    trayAdded_ = false;
    end(0);
}

}  // namespace tranzo
