/*
 * Decides whether Qt can be started on the current display: the platform variable is settled
 * first, then the general probe runs, and only an xcb platform gets a trial connection on top.
 */
#include "ui/qt/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace ui::qt {
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value;
}

}  // namespace

platform::DisplayProbe prepareDisplay() {
    // The overwrite flag matters because the variable may exist with an empty value.
    if (!isSet("QT_QPA_PLATFORM") && isSet("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    platform::DisplayProbe probe = platform::probeDisplay();
    if (!probe.usable || !isSet("QT_QPA_PLATFORM")) return probe;
    const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform.starts_with("xcb")) return probe;  // offscreen, wayland, ...
    // The socket answers, but the X server may still refuse this client (authorisation).
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    // xcb_connect() returns an object even on failure, and it has to be released either way.
    xcb_disconnect(connection);
    if (!opened) return {false, "the display '" + std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") +
                                    "' refused the connection"};
    return probe;
}

}  // namespace ui::qt
