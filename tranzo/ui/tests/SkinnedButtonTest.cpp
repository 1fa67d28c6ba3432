/*
 * Drives a button with mouse, timer, drop and accessibility events and checks the face it chooses,
 * what its parent is told and where it lies. A fixture puts the button on a window of a fake
 * desktop, whose clock moves only when a test advances it, so animation steps can be checked to
 * the millisecond. The button gets its outline first and its faces second, and then the test feeds
 * it events directly. The parent logs each notification as text, which lets a test compare kind,
 * id and order at once.
 */
#include "tranzo/ui/SkinnedButton.h"

#include <gtest/gtest.h>

#include "ui/model/testing/FakeDesktop.h"

namespace tranzo {
namespace {

using namespace std::chrono_literals;
using ui::MouseButton;
using Face = SkinnedButton::Face;

struct Parent final : SkinnedButtonParent {
    std::vector<std::string> events;
    void onButtonCommand(int id) override { events.push_back("click " + std::to_string(id)); }
    void onButtonPress(int id) override { events.push_back("press " + std::to_string(id)); }
    void onButtonMessage(unsigned message, int id) override {
        // Two messages are told apart here: whatever is not the left button's release is logged as
        // the right one's.
        events.push_back((message == WM_SKINBTN_LBUTTONUP ? "left up " : "right up ") + std::to_string(id));
    }
    void onButtonDrop(int id, const std::vector<std::string>& paths) override {
        // Only the first path is logged, and an empty list would throw from at(), so a drop
        // without files cannot pass unnoticed.
        events.push_back("drop " + std::to_string(id) + " " + paths.at(0));
    }
};

// The colour merely makes the pictures differ. The tests ask which face was chosen and never look
// at pixels.
ui::PictureRef picture(std::uint32_t colour) {
    return std::make_shared<const ui::Picture>(ui::Picture{2, 2, std::vector<std::uint32_t>(4, colour), {}, {}});
}

// A 10 x 10 button whose outline leaves out the lower right quarter.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so the button goes before the
    // parent and window it was given, and the window before the desktop.
    ui::testing::FakeDesktop desktop;
    ui::ShapedWindow window{desktop};
    Parent parent;
    SkinnedButton button{window, parent, 1001};

    explicit Fixture(bool animated) {
        // The outline is given away from the origin, at (20, 30), to show that it gets shifted.
        // After the shift rows 0 to 4 span x 0 to 9 and rows 5 to 9 span x 0 to 4, so (2, 2) is
        // inside and (8, 8) outside.
        const ui::Region outline({{20, 30, 10, 5}, {20, 35, 5, 5}});
        button.CreateShaped("Save", 4, 6, outline);
        SkinnedButton::Faces faces{picture(1), picture(2), picture(3), picture(4)};
        // Left out, these two slots stay null, and a button without them runs no rollover
        // animation.
        if (animated) faces[Face::Rollover2] = picture(5), faces[Face::Rollover3] = picture(6);
        button.setFaces(faces);
    }
};

TEST(SkinnedButton, CreateShapedMovesTheOutlineToTheOrigin) {
    Fixture f(false);
    // The position comes from the 4 and 6 passed to CreateShaped, the size from the bounds of the
    // outline; the outline's own offset of (20, 30) plays no part.
    EXPECT_EQ(f.button.place(), (ui::PixelRect{4, 6, 10, 10}));
    EXPECT_EQ(f.button.outline().bounds(), (ui::PixelRect{0, 0, 10, 10}));
    EXPECT_EQ(f.window.children().size(), 1u);
}

TEST(SkinnedButton, FaceFollowsHoverPressAndTheOutline) {
    Fixture f(false);
    EXPECT_EQ(f.button.chooseFace(), Face::Normal);
    f.button.mouseMove({2, 2});
    EXPECT_TRUE(f.button.hover());
    EXPECT_TRUE(f.button.captured());
    EXPECT_EQ(f.button.chooseFace(), Face::Rollover);
    EXPECT_FALSE(f.button.animating());  // no second and third frame: no timer
    f.button.mouseMove({8, 8});          // inside the box, outside the outline
    EXPECT_FALSE(f.button.hover());
    EXPECT_FALSE(f.button.captured());
    EXPECT_EQ(f.button.chooseFace(), Face::Normal);
    f.button.mouseDown(MouseButton::Left, {1, 1});
    EXPECT_EQ(f.button.chooseFace(), Face::Click);
    // The left button is still down here, so Disable has to win over Click.
    f.button.setEnabled(false);
    EXPECT_EQ(f.button.chooseFace(), Face::Disable);
}

TEST(SkinnedButton, RolloverAnimationRunsOnTheTimerAndKeepsItsFrame) {
    Fixture f(true);
    f.button.mouseMove({1, 1});
    EXPECT_EQ(f.button.chooseFace(), Face::Rollover);
    ASSERT_TRUE(f.button.animating());
    std::vector<Face> frames;
    // A frame lasts 143 ms: after 142 ms the old face must still show, and one more millisecond
    // brings the next. The cycle has four steps, Rollover, Rollover2, Rollover3 and Normal, so the
    // fourth pass returns to Rollover and the fifth ends on Rollover2.
    for (int i = 0; i < 5; ++i) {
        f.desktop.advance(142ms);
        EXPECT_EQ(f.button.chooseFace(), i == 0 ? Face::Rollover : frames.back()) << "early at " << i;
        f.desktop.advance(1ms);
        frames.push_back(*f.button.chooseFace());
    }
    EXPECT_EQ(frames, (std::vector<Face>{Face::Rollover2, Face::Rollover3, Face::Normal, Face::Rollover, Face::Rollover2}));

    f.button.mouseDown(MouseButton::Left, {1, 1});  // pressing shows click and stops
    EXPECT_EQ(f.button.chooseFace(), Face::Click);
    EXPECT_FALSE(f.button.animating());
    f.button.mouseUp(MouseButton::Left, {1, 1});  // released over it: goes on where it was
    EXPECT_EQ(f.button.chooseFace(), Face::Rollover2);
    EXPECT_TRUE(f.button.animating());
    f.button.mouseLeave();
    EXPECT_EQ(f.button.chooseFace(), Face::Normal);
    EXPECT_FALSE(f.button.animating());
    // Counts the desktop's own timers, since a timer left running would not show in the button's
    // animating() flag.
    EXPECT_EQ(f.desktop.runningTimers(), 0u);
}

TEST(SkinnedButton, ClicksAndNotifications) {
    struct Case {
        const char* name;
        std::function<void(SkinnedButton&)> act;
        std::vector<std::string> events;
    };
    // A click is reported before the release that completes it. A disabled button reports neither,
    // drops are refused until they are switched on, and an accessible press reaches the parent
    // through onButtonPress, not as a click.
    const std::vector<Case> cases = {
        {"click", [](SkinnedButton& b) { b.mouseDown(MouseButton::Left, {1, 1}), b.mouseUp(MouseButton::Left, {1, 1}); },
         {"click 1001", "left up 1001"}},
        {"released outside",
         [](SkinnedButton& b) {
             b.mouseDown(MouseButton::Left, {1, 1});
             // Leaving the button while holding it loses the click, but the parent still hears of
             // the release.
             b.mouseMove({40, 40});
             b.mouseUp(MouseButton::Left, {40, 40});
         },
         {"left up 1001"}},
        {"right button", [](SkinnedButton& b) { b.mouseDown(MouseButton::Right, {1, 1}), b.mouseUp(MouseButton::Right, {1, 1}); },
         {"right up 1001"}},
        {"double click",
         [](SkinnedButton& b) {
             b.mouseDown(MouseButton::Left, {1, 1}), b.mouseUp(MouseButton::Left, {1, 1});
             // The second press of a double click arrives as its own event and no plain mouseDown
             // comes with it. It has to count as a press, or the second click would be lost.
             b.mouseDoubleClick(MouseButton::Left, {1, 1}), b.mouseUp(MouseButton::Left, {1, 1});
         },
         {"click 1001", "left up 1001", "click 1001", "left up 1001"}},
        {"disabled", [](SkinnedButton& b) { b.setEnabled(false), b.mouseDown(MouseButton::Left, {1, 1}), b.mouseUp(MouseButton::Left, {1, 1}); },
         {}},
        {"drop refused", [](SkinnedButton& b) { b.filesDropped({"/a.jpg"}); }, {}},
        {"drop", [](SkinnedButton& b) { b.setAcceptDrops(true), b.filesDropped({"/a.jpg"}); }, {"drop 1001 /a.jpg"}},
        {"accessible press", [](SkinnedButton& b) { b.press(); }, {"press 1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the log, the enabled state and the drop setting of one
        // case out of the next.
        Fixture f(false);
        c.act(f.button);
        EXPECT_EQ(f.parent.events, c.events);
        EXPECT_FALSE(f.button.held());
    }
}

TEST(SkinnedButton, ReskinTakesNewFacesAndOutlineAndKeepsThePlace) {
    Fixture f(true);
    const ui::PictureRef bigger = picture(7);
    // Only the first slot is filled, so the old animation frames are gone. The new outline is
    // shifted to the origin like the first, but the place stays 10 x 10 until setPlace() is
    // called, and hit tests go by the outline.
    f.button.Reskin(ui::Region({{5, 5, 20, 8}}), SkinnedButton::Faces{bigger});
    EXPECT_EQ(f.button.place(), (ui::PixelRect{4, 6, 10, 10}));
    EXPECT_EQ(f.button.outline().bounds(), (ui::PixelRect{0, 0, 20, 8}));
    f.button.mouseMove({15, 4});  // inside the new outline, outside the old box
    EXPECT_TRUE(f.button.hover());
    // The face is chosen from the button's state alone: Rollover is reported although that slot
    // holds no picture now.
    EXPECT_EQ(f.button.chooseFace(), Face::Rollover);  // no second frame any more: no animation
    EXPECT_FALSE(f.button.animating());
    f.button.setPlace({1, 2, 20, 8});
    EXPECT_EQ(f.button.place(), (ui::PixelRect{1, 2, 20, 8}));
}

TEST(SkinnedButton, ResetStateReturnsToIdle) {
    Fixture f(true);
    f.button.mouseMove({1, 1});
    // The result is dropped. Choosing a face stands in for a repaint while hovering, so the reset
    // below starts from a button that has been drawn in its rollover state.
    f.button.chooseFace();
    f.button.mouseDown(MouseButton::Right, {1, 1});
    f.button.ResetState();
    EXPECT_FALSE(f.button.held() || f.button.hover() || f.button.captured() || f.button.animating());
    EXPECT_EQ(f.button.chooseFace(), Face::Normal);
}

TEST(SkinnedButton, TooltipIsTheCaptionCutTo79BytesOnACharacterBoundary) {
    Fixture f(false);
    // The limit counts bytes, not characters. In the last case 77 + 2 = 79 bytes fit exactly, so
    // the é stays and only the b is cut.
    const std::pair<std::string, std::string> cases[] = {
        {"Save", "Save"},
        {"", ""},
        {std::string(80, 'a'), std::string(79, 'a')},
        {std::string(78, 'a') + "\xC3\xA9" + "b", std::string(78, 'a')},  // é would straddle byte 79
        {std::string(77, 'a') + "\xC3\xA9" + "b", std::string(77, 'a') + "\xC3\xA9"},
    };
    for (const auto& [caption, shown] : cases) {
        f.button.setCaption(caption);
        EXPECT_EQ(f.button.tooltip(), shown);
    }
    f.button.setCaption("");
    // The fallback name is for accessibility and takes over when the caption is empty.
    f.button.setFallbackName("Menu");
    EXPECT_EQ(f.button.accessibleName(), "Menu");
}

}  // namespace
}  // namespace tranzo
