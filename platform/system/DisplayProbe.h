#pragma once
// Whether a window can be shown at all, found out before the toolkit tries: the toolkit ends
// the process (abort) when its display cannot be opened, so a program asks here first and
// explains what to do instead.
#include <string>

namespace platform {

struct DisplayProbe {
    bool usable = false;
    std::string problem;  // why not, for the user: "cannot connect to the display ':99' (...)"
};

// Looks at QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY and connects to the display server's
// socket (the X server's local or TCP socket, the Wayland compositor's socket). Platforms
// without a display server (offscreen, minimal, ...) are usable as they are.
DisplayProbe probeDisplay();

}  // namespace platform
