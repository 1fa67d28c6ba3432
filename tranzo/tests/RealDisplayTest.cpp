// The resident downloader on a real X server (Xvfb): the window appears in the shape of its
// skin at the top right corner, and X11 is chosen by itself where DISPLAY is set. With
// PINOVA_SHOT_DIR set, the screen is written there as a picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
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
                found = Placed{g->x, g->y, g->width, g->height};
                std::free(g);
            }
        }
        std::free(name);
        std::free(attributes);
    }
    std::free(tree);
    return found;
}

TEST(RealDisplay, TheWindowIsShapedAtTheTopRightOfAnXScreen) {
    platform::testing::ScratchFolder scratch;
    const std::string root = scratch.path();
    std::string runtime = "/tmp/tranzo-x-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime.data()), nullptr);
    ASSERT_EQ(shell("Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>'" + root + "/display' 2>/dev/null & echo $! >'" +
                    root + "/xvfb'"),
              0);
    const pid_t xvfb = std::stoi(readText(root + "/xvfb"));
    ASSERT_TRUE(waitFor([&] { return readText(root + "/display").find('\n') != std::string::npos; }));
    const std::string display = ":" + readText(root + "/display").substr(0, readText(root + "/display").find('\n'));

    const std::string home = root + "/home";
    ASSERT_EQ(shell("env -i PATH=/usr/bin:/bin HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/.config' XDG_STATE_HOME='" +
                    home + "/state' XDG_RUNTIME_DIR='" + runtime + "' VEXLO_USER_REGISTRY='" + home +
                    "/user.reg' VEXLO_MACHINE_REGISTRY='" + home + "/machine.reg' IOLIBS=/nonexistent DISPLAY=" + display +
                    " " TRANZO_BINARY " >'" + root + "/tranzo.out' 2>&1 & echo $! >'" + root + "/tranzo'"),
              0);
    const pid_t tranzo = std::stoi(readText(root + "/tranzo"));

    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    std::optional<Placed> window;
    // A bare X server has no notification area, so the window shows at once.
    EXPECT_TRUE(waitFor([&] { return (window = findWindow(x, screen->root, "VEXLO Tranzo")).has_value(); }))
        << readText(root + "/tranzo.out");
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

    ::kill(tranzo, SIGTERM);
    EXPECT_TRUE(waitFor([&] { return ::kill(tranzo, 0) != 0; }));
    ::kill(xvfb, SIGTERM);
    waitFor([&] { return ::kill(xvfb, 0) != 0; });
    std::filesystem::remove_all(runtime);
    EXPECT_NE(readText(home + "/user.reg").find("\"xPosition\"=dword:00000298"), std::string::npos)
        << readText(home + "/user.reg");  // 664, where the X server put it
}

}  // namespace
