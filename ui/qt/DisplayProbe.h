#pragma once
// Whether a windowed program can open its display, asked before Qt starts: Qt ends a program
// that cannot reach its display with a fatal message of its own. Where an X display is set
// and no Qt platform is asked for, the X11 plugin is chosen, since only X11 lets a program
// place its windows.
#include "platform/system/DisplayProbe.h"

namespace ui::qt {

// Usable, or the reason for the user why not ("cannot connect to the display ':99' (...)").
// Beyond reaching the display server's socket, an X display must also accept the connection.
platform::DisplayProbe prepareDisplay();

}  // namespace ui::qt
