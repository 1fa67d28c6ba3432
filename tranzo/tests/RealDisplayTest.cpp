// The resident downloader on a real X server (Xvfb): the window appears in the shape of its
// skin at the top right corner, and X11 is chosen by itself where DISPLAY is set. With
// PINOVA_SHOT_DIR set, the screen is written there as a picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/testing/TestFiles.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::readText;

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename F>
bool waitFor(F condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

struct Placed {
    int x, y, width, height;
    xcb_window_t id;
};

// The geometry of the mapped top-level window titled `title`.
std::optional<Placed> findWindow(xcb_connection_t* x, xcb_window_t root, const std::string& title) {
    auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return std::nullopt;
    std::optional<Placed> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        auto* name = xcb_get_property_reply(
            x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        auto* attributes = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
        const bool named = name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                               xcb_get_property_value_length(name)) == title;
        if (named && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            if (auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr)) {
                found = Placed{g->x, g->y, g->width, g->height, children[i]};
                std::free(g);
            }
        }
        std::free(name);
        std::free(attributes);
    }
    std::free(tree);
    return found;
}

// An X server of its own and Tranzo on it with a fresh home; ends both at the end.
class XSession {
public:
    explicit XSession(const std::string& extraEnvironment = "") {
        std::string runtime = "/tmp/tranzo-x-XXXXXX";
        if (!::mkdtemp(runtime.data())) return;
        runtime_ = runtime;
        const std::string root = scratch_.path();
        if (shell("'" XVFB_SCRIPT "' >'" + root + "/display' & echo $! >'" + root + "/xvfb'") != 0)
            return;
        xvfb_ = std::stoi(readText(root + "/xvfb"));
        if (!waitFor([&] { return readText(root + "/display").find('\n') != std::string::npos; })) return;
        display_ = ":" + readText(root + "/display").substr(0, readText(root + "/display").find('\n'));
        home_ = root + "/home";
        if (shell("env -i PATH=/usr/bin:/bin HOME='" + home_ + "' XDG_CONFIG_HOME='" + home_ + "/.config' XDG_STATE_HOME='" +
                  home_ + "/state' XDG_RUNTIME_DIR='" + runtime_ + "' VEXLO_USER_REGISTRY='" + home_ +
                  "/user.reg' VEXLO_MACHINE_REGISTRY='" + home_ + "/machine.reg' IOLIBS=/nonexistent DISPLAY=" + display_ +
                  " " + extraEnvironment + " " TRANZO_BINARY " >'" + root + "/tranzo.out' 2>&1 & echo $! >'" + root + "/tranzo'") != 0)
            return;
        tranzo_ = std::stoi(readText(root + "/tranzo"));
    }
    ~XSession() {
        endTranzo();
        if (xvfb_ > 0) ::kill(xvfb_, SIGTERM);
        if (xvfb_ > 0) waitFor([&] { return ::kill(xvfb_, 0) != 0; });
        if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool started() const { return tranzo_ > 0; }
    // Asks Tranzo to end as the session's end does; whether it ended.
    bool endTranzo() {
        if (tranzo_ <= 0) return true;
        ::kill(tranzo_, SIGTERM);
        const bool ended = waitFor([&] { return ::kill(tranzo_, 0) != 0; });
        tranzo_ = -1;
        return ended;
    }
    const std::string& home() const { return home_; }
    const std::string& display() const { return display_; }
    std::string output() const { return readText(scratch_ / "tranzo.out"); }

private:
    platform::testing::ScratchFolder scratch_;
    std::string runtime_, display_, home_;
    pid_t xvfb_ = -1, tranzo_ = -1;
};

// At two device pixels per pixel the window is cut to its skin's doubled outline: steps of
// one device pixel, where a mask in whole pixels would give only even places and sizes.
TEST(RealDisplay, AtScaleTwoTheWindowIsCutToTheDoubledOutline) {
    XSession session("QT_SCALE_FACTOR=2");
    ASSERT_TRUE(session.started());
    xcb_connection_t* x = xcb_connect(session.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    std::optional<Placed> window;
    ASSERT_TRUE(waitFor([&] { return (window = findWindow(x, screen->root, "VEXLO Tranzo")).has_value(); }))
        << session.output();
    EXPECT_EQ(window->width, 720);  // Basic.ini, 360 x 64 pixels
    EXPECT_EQ(window->height, 128);
    bool odd = false;
    EXPECT_TRUE(waitFor([&] {
        auto* shape = xcb_shape_get_rectangles_reply(x, xcb_shape_get_rectangles(x, window->id, XCB_SHAPE_SK_BOUNDING), nullptr);
        if (!shape) return false;
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(shape);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shape); ++i)
            odd |= (rects[i].x | rects[i].y | rects[i].width | rects[i].height) & 1;
        std::free(shape);
        return odd;
    }));
    if (const char* folder = std::getenv("PINOVA_SHOT_DIR"); folder && *folder) {
        std::this_thread::sleep_for(300ms);  // the first paint
        if (auto* image = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 1024 - 760, 0, 760, 160, ~0u),
                                              nullptr)) {
            QImage(xcb_get_image_data(image), 760, 160, QImage::Format_RGB32)
                .copy()
                .save(QString::fromStdString(std::string(folder) + "/xvfb-top-right-x2.png"));
            std::free(image);
        }
    }
    xcb_disconnect(x);
}

TEST(RealDisplay, TheWindowIsShapedAtTheTopRightOfAnXScreen) {
    XSession session;
    ASSERT_TRUE(session.started());
    const std::string display = session.display();
    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    std::optional<Placed> window;
    // A bare X server has no notification area, so the window shows at once.
    EXPECT_TRUE(waitFor([&] { return (window = findWindow(x, screen->root, "VEXLO Tranzo")).has_value(); }))
        << session.output();
    if (window) {
        // The default skin, Basic.ini: 360 x 64 with rounded corners.
        EXPECT_EQ(window->x, 1024 - 360);
        EXPECT_EQ(window->y, 0);
        EXPECT_EQ(window->width, 360);
        EXPECT_EQ(window->height, 64);
        std::this_thread::sleep_for(300ms);  // the first paint
        auto* image = xcb_get_image_reply(
            x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 1024 - 400, 0, 400, 100, ~0u), nullptr);
        ASSERT_NE(image, nullptr);
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        const auto at = [&](int px, int py) { return pixels[py * 400 + px] & 0xFFFFFF; };
        EXPECT_EQ(at(40, 0), 0u);         // the window's rounded corner shows the black screen
        EXPECT_NE(at(40 + 180, 32), 0u);  // its middle is painted
        EXPECT_NE(at(40 + 20, 0), 0u);    // the top edge past the corner is part of it
        if (const char* folder = std::getenv("PINOVA_SHOT_DIR"); folder && *folder)
            QImage(reinterpret_cast<const uchar*>(pixels), 400, 100, QImage::Format_RGB32)
                .copy()
                .save(QString::fromStdString(std::string(folder) + "/xvfb-top-right.png"));
        std::free(image);
    }
    xcb_disconnect(x);

    EXPECT_TRUE(session.endTranzo());
    EXPECT_NE(readText(session.home() + "/user.reg").find("\"xPosition\"=dword:00000298"), std::string::npos)
        << readText(session.home() + "/user.reg");  // 664, where the X server put it
}

}  // namespace
