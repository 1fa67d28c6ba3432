#pragma once
// The main window's button: a face picture per state, the outline of its picture, a glow
// (optionally a four-frame animation) while the mouse is over it, its caption as tooltip, and
// a notification to the parent after every mouse-button release.
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "ui/model/ShapedWindow.h"

namespace tranzo {

inline constexpr unsigned WM_SKINBTN_RBUTTONUP = 0x465;
inline constexpr unsigned WM_SKINBTN_LBUTTONUP = 0x466;

// What the button tells the window it lives on.
class SkinnedButtonParent {
public:
    virtual void onButtonCommand(int id) = 0;                     // clicked
    virtual void onButtonPress(int id) = 0;                       // pressed by the keyboard or an assistive technology
    virtual void onButtonMessage(unsigned message, int id) = 0;   // WM_SKINBTN_*
    virtual void onButtonDrop(int id, const std::vector<std::string>& paths) = 0;

protected:
    ~SkinnedButtonParent() = default;
};

class SkinnedButton final : public ui::ShapedChild {
public:
    // The faces in the order of the skin files and the resources.
    enum Face { Normal, Click, Rollover, Disable, Rollover2, Rollover3 };
    using Faces = std::array<ui::PictureRef, 6>;
    static constexpr std::chrono::milliseconds kFrameInterval{143};
    static constexpr std::size_t kTooltipBytes = 79;

    SkinnedButton(ui::ShapedWindow& window, SkinnedButtonParent& parent, int id);
    ~SkinnedButton();
    SkinnedButton(const SkinnedButton&) = delete;
    SkinnedButton& operator=(const SkinnedButton&) = delete;

    // Places the button on its window at x, y with the size of the outline's bounding box;
    // the outline is moved so that that box starts at 0, 0.
    void CreateShaped(std::string caption, int x, int y, const ui::Region& outline);
    bool created() const { return created_; }
    void setFaces(Faces faces);
    // New faces and outline; position and size stay the caller's.
    void Reskin(const ui::Region& outline, Faces faces);
    void ResetState();
    // Moves and sizes the button in its window.
    void setPlace(ui::PixelRect place);

    void setEnabled(bool enabled);
    void setCaption(std::string caption);
    const std::string& caption() const { return caption_; }
    // The accessible name where the caption is empty.
    void setFallbackName(std::string name) { fallbackName_ = std::move(name); }
    // The accessible name that tells the button's state, before the caption.
    void setStateName(std::string name);
    void setAcceptDrops(bool accept);

    // The face to draw now, chosen as on every paint: starts or stops the animation.
    std::optional<Face> chooseFace();
    bool held() const { return held_; }
    bool hover() const { return hover_; }
    bool pushed() const { return pushed_; }
    bool captured() const { return captured_; }
    bool animating() const { return timer_ != 0; }

    // ui::ShapedChild
    int id() const override { return id_; }
    ui::PixelRect place() const override { return place_; }
    const ui::Region& outline() const override { return outline_; }
    std::string tooltip() const override;
    std::string accessibleName() const override;
    bool enabled() const override { return enabled_; }
    bool acceptsDrops() const override { return acceptDrops_; }
    void paint(ui::Painter& painter) override;
    void mouseDown(ui::MouseButton button, ui::PixelPoint at) override;
    void mouseDoubleClick(ui::MouseButton button, ui::PixelPoint at) override;
    void mouseMove(ui::PixelPoint at) override;
    void mouseUp(ui::MouseButton button, ui::PixelPoint at) override;
    void mouseLeave() override;
    void filesDropped(const std::vector<std::string>& paths) override;
    void press() override;

private:
    bool inside(ui::PixelPoint at) const;
    bool insideWindowRect(ui::PixelPoint at) const;
    void hoverUpdate(ui::PixelPoint at);
    void release(ui::MouseButton button, ui::PixelPoint at);
    void startTimer();
    void stopTimer();
    void advanceFrame();
    void redraw();

    ui::ShapedWindow& window_;
    SkinnedButtonParent& parent_;
    int id_;
    Faces faces_{};
    Face frame_ = Rollover;  // the animation's frame; survives a stop
    bool held_ = false, hover_ = false, pushed_ = false, captured_ = false;
    bool enabled_ = true, acceptDrops_ = false, created_ = false;
    ui::Timers::Id timer_ = 0;
    ui::PixelRect place_{0, 0, 0, 0};
    ui::Region outline_;
    std::string caption_, fallbackName_, stateName_;
};

}  // namespace tranzo
