#pragma once
// A frameless top-level window of pixel size and position whose outline is a region, with
// pixel-placed, shaped child controls that handle the mouse themselves. The program derives
// from ShapedWindow and ShapedChild; a renderer shows them and feeds the user's input back.
#include <optional>
#include <string>
#include <vector>

#include "ui/model/Desktop.h"
#include "ui/model/Painter.h"
#include "ui/model/Region.h"

namespace ui {

enum class MouseButton { Left, Right };

// A shaped control inside a ShapedWindow, in pixels from its own top left corner.
class ShapedChild {
public:
    virtual int id() const = 0;
    virtual PixelRect place() const = 0;         // in the window
    virtual const Region& outline() const = 0;   // where the control takes the mouse and is drawn
    virtual std::string tooltip() const = 0;     // empty: none
    virtual std::string accessibleName() const = 0;
    virtual bool enabled() const = 0;
    virtual bool acceptsDrops() const = 0;
    virtual void paint(Painter& painter) = 0;

    virtual void mouseDown(MouseButton button, PixelPoint at) = 0;
    virtual void mouseDoubleClick(MouseButton button, PixelPoint at) = 0;
    virtual void mouseMove(PixelPoint at) = 0;
    virtual void mouseUp(MouseButton button, PixelPoint at) = 0;
    virtual void mouseLeave() = 0;
    virtual void filesDropped(const std::vector<std::string>& paths) = 0;
    // Pressed by the keyboard or an assistive technology.
    virtual void press() = 0;

protected:
    ~ShapedChild() = default;
};

enum class ShapedChange { Geometry, Outline, Children, Visibility, Minimized, Foreground, Caption, Icon, Cursor, Paint, Ended };
enum class ChildChange { Place, Outline, Paint, Enabled, Name, Drops };
// Where a point of the window lies: Caption points move the window when dragged.
enum class HitArea { Client, Caption };

class ShapedWindowView {
public:
    virtual void windowChanged(ShapedChange change) = 0;
    virtual void childChanged(ShapedChild& child, ChildChange change) = 0;

protected:
    ~ShapedWindowView() = default;
};

class ShapedWindow {
public:
    explicit ShapedWindow(Desktop& desktop) : desktop_(desktop) {}
    virtual ~ShapedWindow() = default;
    ShapedWindow(const ShapedWindow&) = delete;
    ShapedWindow& operator=(const ShapedWindow&) = delete;

    Desktop& desktop() { return desktop_; }
    void setView(ShapedWindowView* view) { view_ = view; }

    // --- life cycle: the host calls initialize() before it shows the window
    void initialize();
    bool initialized() const { return initialized_; }
    void end(int result);
    bool ended() const { return ended_; }
    int result() const { return result_; }

    // --- window state
    PixelRect geometry() const { return geometry_; }
    void move(int x, int y);
    void resize(int width, int height);
    // Where the window system put the window; only the renderer calls it.
    void placedAt(int x, int y) { geometry_.x = x, geometry_.y = y, placed_ = true; }
    // True once the window system reported a position for the window.
    bool placed() const { return placed_; }
    const std::optional<Region>& outline() const { return outline_; }
    // The outline at twice the resolution, for screens of two device pixels per pixel; nothing
    // where only the outline is known.
    const std::optional<Region>& doubledOutline() const { return doubledOutline_; }
    void setOutline(std::optional<Region> outline, std::optional<Region> doubled = std::nullopt);  // nothing: rectangular
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    unsigned icon() const { return icon_; }
    void setIcon(unsigned iconId);
    bool visible() const { return visible_; }
    void show(bool visible);
    bool minimized() const { return minimized_; }
    void setMinimized(bool minimized);
    void bringToFront();  // shows the window in its normal state and raises it
    bool waitCursor() const { return waitCursor_ > 0; }
    void invalidate() { changed(ShapedChange::Paint); }

    // --- children, in creation order
    const std::vector<ShapedChild*>& children() const { return children_; }
    void addChild(ShapedChild& child);
    void removeChild(ShapedChild& child);
    void childChanged(ShapedChild& child, ChildChange change);

    // --- the renderer's questions and the user's input
    void paint(Painter& painter) { onPaint(painter); }
    virtual HitArea hitTest(PixelPoint) const { return HitArea::Client; }
    void userEnter() { onEnter(); }
    void userEscape() { onEscape(); }
    void userClose() { onClose(); }
    void userShown(bool shown);  // the window system showed or hid the window
    void userMinimize(bool minimized);

    // Shows the wait cursor over the program's windows for its lifetime.
    class WaitCursor {
    public:
        explicit WaitCursor(ShapedWindow& window) : window_(window) { window_.setWaitCursor(+1); }
        ~WaitCursor() { window_.setWaitCursor(-1); }
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        ShapedWindow& window_;
    };

protected:
    virtual void onInitialize() {}
    virtual void onPaint(Painter&) {}
    virtual void onEnter() {}
    virtual void onEscape() {}
    virtual void onClose() { end(0); }
    virtual void onShown(bool) {}

private:
    void changed(ShapedChange change) {
        if (view_) view_->windowChanged(change);
    }
    void setWaitCursor(int step);

    Desktop& desktop_;
    ShapedWindowView* view_ = nullptr;
    PixelRect geometry_{0, 0, 0, 0};
    std::optional<Region> outline_, doubledOutline_;
    std::string caption_;
    unsigned icon_ = 0;
    bool initialized_ = false, ended_ = false, visible_ = false, minimized_ = false, placed_ = false;
    int result_ = 0;
    int waitCursor_ = 0;
    std::vector<ShapedChild*> children_;
};

}  // namespace ui
