/*
 * Keeps a button's pointer state and decides from it which face is drawn, what the parent is told
 * and when the hover animation runs. The mouse handlers change the held, pushed, hover and
 * captured flags and ask for a repaint; paint calls chooseFace, which also starts or stops the
 * frame timer, and each tick steps the frame and asks for the next paint. CreateShaped must come
 * before drawing, since redraw does nothing until then. Hover is tested against the outline, while
 * the pushed look and the click use the whole rectangle.
 */
#include "tranzo/ui/SkinnedButton.h"

#include "ui/model/TextRules.h"

namespace tranzo {

SkinnedButton::SkinnedButton(ui::ShapedWindow& window, SkinnedButtonParent& parent, int id)
    : window_(window), parent_(parent), id_(id) {}

SkinnedButton::~SkinnedButton() {
    // The timer's callback holds `this`, so it must be stopped before the members go.
    stopTimer();
    if (created_) window_.removeChild(*this);
}

void SkinnedButton::CreateShaped(std::string caption, int x, int y, const ui::Region& outline) {
    const ui::PixelRect box = outline.bounds();
    // An outline whose box starts at 4, 6 and measures 20 by 10 is moved to 0, 0; with x 100 and y
    // 8 the place becomes {100, 8, 20, 10}.
    outline_ = outline.translated(-box.x, -box.y);
    caption_ = std::move(caption);
    place_ = {x, y, box.width, box.height};
    // A later call replaces the values without adding the child a second time.
    if (!created_) window_.addChild(*this);
    created_ = true;
}

void SkinnedButton::setFaces(Faces faces) {
    faces_ = std::move(faces);
    redraw();
}

// Meant for a button that is already created: applySkin tests created() first, and the Outline
// notice is sent without a test here.
void SkinnedButton::Reskin(const ui::Region& outline, Faces faces) {
    faces_ = std::move(faces);
    const ui::PixelRect box = outline.bounds();
    outline_ = outline.translated(-box.x, -box.y);
    window_.childChanged(*this, ui::ChildChange::Outline);
    redraw();
}

void SkinnedButton::setPlace(ui::PixelRect place) {
    place_ = place;
    window_.childChanged(*this, ui::ChildChange::Place);
}

void SkinnedButton::ResetState() {
    // frame_ is left alone, so the next hover goes on with the frame where the animation stopped.
    held_ = hover_ = pushed_ = captured_ = false;
    stopTimer();  // with hover clear, no paint would keep it running anyway
    redraw();
}

void SkinnedButton::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Disabling drops a press in progress, and release does nothing while disabled, so no click
    // follows. hover_ is kept.
    if (!enabled) held_ = pushed_ = captured_ = false;
    window_.childChanged(*this, ui::ChildChange::Enabled);
    redraw();
}

void SkinnedButton::setCaption(std::string caption) {
    caption_ = std::move(caption);
    window_.childChanged(*this, ui::ChildChange::Name);
}

void SkinnedButton::setAcceptDrops(bool accept) {
    acceptDrops_ = accept;
    window_.childChanged(*this, ui::ChildChange::Drops);
}

std::string SkinnedButton::tooltip() const { return std::string(ui::fitUtf8(caption_, kTooltipBytes)); }

void SkinnedButton::setStateName(std::string name) {
    stateName_ = std::move(name);
    window_.childChanged(*this, ui::ChildChange::Name);
}

std::string SkinnedButton::accessibleName() const {
    if (!stateName_.empty()) return stateName_;
    return caption_.empty() ? fallbackName_ : caption_;
}

// The order of the tests is the priority: disabled, pushed, animation, plain hover, normal.
std::optional<SkinnedButton::Face> SkinnedButton::chooseFace() {
    if (!enabled_) {
        stopTimer();
        return Disable;
    }
    if (pushed_) {
        stopTimer();
        return Click;
    }
    // The animation needs both extra pictures; with only one of them the button falls back to the
    // single Rollover face.
    if (faces_[Rollover2] && faces_[Rollover3]) {
        // A held button that is not pushed, such as one the pointer was dragged off, shows Normal
        // instead of glowing.
        if (!hover_ || held_) {
            stopTimer();
            return Normal;
        }
        // Called on each paint of the animation; startTimer ignores the call while the timer runs,
        // so the rhythm is not reset.
        startTimer();
        return frame_;
    }
    if (hover_) return Rollover;
    stopTimer();
    return Normal;
}

void SkinnedButton::paint(ui::Painter& painter) {
    const std::optional<Face> face = chooseFace();
    if (!face || !faces_[*face]) return;  // a state without a picture draws nothing
    const ui::Picture& picture = *faces_[*face];
    painter.drawPicture(picture, {0, 0, picture.width, picture.height});
}

bool SkinnedButton::inside(ui::PixelPoint at) const {
    const ui::PixelRect box = outline_.bounds();
    const bool inBox = at.x >= box.x && at.x < box.x + box.width && at.y >= box.y && at.y < box.y + box.height;
    return inBox && outline_.contains(at);
}

// Takes in the corners outside the outline as well, so a press that began on the button may be
// released there and still count as a click.
bool SkinnedButton::insideWindowRect(ui::PixelPoint at) const {
    return at.x >= 0 && at.y >= 0 && at.x < place_.width && at.y < place_.height;
}

void SkinnedButton::hoverUpdate(ui::PixelPoint at) {
    if (inside(at)) {
        captured_ = true;
        // Moves within the outline end here, so they cause no repaint.
        if (hover_) return;
        hover_ = true;
    } else {
        captured_ = false;
        hover_ = false;
    }
    redraw();
}

void SkinnedButton::mouseMove(ui::PixelPoint at) {
    if (!enabled_) return;
    if (held_ || pushed_) {
        // The pushed look follows the pointer while the button is down, as on any push button.
        const bool over = insideWindowRect(at);
        // After the second press of a double-click held_ is clear, so moving the pointer does not
        // change the pushed look; release still checks the position.
        if (over != pushed_ && held_) {
            pushed_ = over;
            redraw();
        }
        return;
    }
    hoverUpdate(at);
}

void SkinnedButton::mouseLeave() {
    if (held_) return;  // the button keeps the pointer while it is down
    // The outline's box starts at 0, 0, so this point is always outside and clears the hover.
    hoverUpdate({-1, -1});
}

void SkinnedButton::mouseDown(ui::MouseButton button, ui::PixelPoint) {
    if (!enabled_) return;
    held_ = true;
    captured_ = true;
    // Another button only holds; the pushed look and the click belong to the left one.
    if (button == ui::MouseButton::Left) pushed_ = true;
    redraw();
}

void SkinnedButton::mouseDoubleClick(ui::MouseButton button, ui::PixelPoint) {
    if (!enabled_) return;
    // The second press of a double-click pushes the button again without setting held.
    captured_ = true;
    if (button == ui::MouseButton::Left) pushed_ = true;
    redraw();
}

void SkinnedButton::mouseUp(ui::MouseButton button, ui::PixelPoint at) { release(button, at); }

void SkinnedButton::release(ui::MouseButton button, ui::PixelPoint at) {
    if (!enabled_) return;
    // Decided before pushed_ is cleared; clearing it ahead of onButtonCommand keeps a repaint
    // during the command from showing the Click face.
    const bool click = button == ui::MouseButton::Left && pushed_ && insideWindowRect(at);
    if (button == ui::MouseButton::Left) pushed_ = false;
    if (click) parent_.onButtonCommand(id_);
    held_ = false;
    captured_ = false;
    hoverUpdate(at);
    // Sent last and also when no click came of it, so the parent may reset the button here without
    // release changing the flags again.
    parent_.onButtonMessage(button == ui::MouseButton::Left ? WM_SKINBTN_LBUTTONUP : WM_SKINBTN_RBUTTONUP, id_);
}

void SkinnedButton::press() {
    if (enabled_) parent_.onButtonPress(id_);
}

void SkinnedButton::filesDropped(const std::vector<std::string>& paths) {
    if (!acceptDrops_) return;
    parent_.onButtonDrop(id_, paths);
    hover_ = false;
    redraw();
}

void SkinnedButton::startTimer() {
    // An id of 0 stands for no timer, which makes repeated starts and stops harmless.
    if (timer_ != 0) return;
    timer_ = window_.desktop().timers.start(kFrameInterval, [this] { advanceFrame(); });
}

void SkinnedButton::stopTimer() {
    if (timer_ == 0) return;
    window_.desktop().timers.stop(timer_);
    timer_ = 0;
}

// Cycles Rollover, Rollover2, Rollover3, Normal, so a full round takes 4 times 143, or 572
// milliseconds.
void SkinnedButton::advanceFrame() {
    switch (frame_) {
        case Rollover: frame_ = Rollover2; break;
        case Rollover2: frame_ = Rollover3; break;
        case Rollover3: frame_ = Normal; break;
        default: frame_ = Rollover; break;
    }
    redraw();
}

void SkinnedButton::redraw() {
    if (created_) window_.childChanged(*this, ui::ChildChange::Paint);
}

}  // namespace tranzo
