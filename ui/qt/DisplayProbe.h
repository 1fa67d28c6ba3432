#pragma once
// Whether a windowed program can open its display, asked before Qt starts: Qt ends a program
// that cannot reach its display with a fatal message of its own. Where an X display is set
// and no Qt platform is asked for, the X11 plugin is chosen, since only X11 lets a program
// place its windows.
namespace ui::qt {

enum class DisplayState { Ready, Missing, Unreachable };

DisplayState prepareDisplay();

}  // namespace ui::qt
