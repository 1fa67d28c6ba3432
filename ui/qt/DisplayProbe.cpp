#include "ui/qt/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace ui::qt {
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

DisplayState prepareDisplay() {
    if (!isSet("QT_QPA_PLATFORM")) {
        if (isSet("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        else return isSet("WAYLAND_DISPLAY") ? DisplayState::Ready : DisplayState::Missing;
    }
    const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform.starts_with("xcb")) return DisplayState::Ready;  // offscreen, wayland, ...
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened ? DisplayState::Ready : DisplayState::Unreachable;
}

}  // namespace ui::qt
