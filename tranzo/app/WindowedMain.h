#pragma once
// Tranzo's windowed mode on Qt: the main window, its notification-area icon, the instance
// channel a second start calls, and the signals and session end that close it.
#include <memory>

#include "tranzo/core/MainWindow.h"

namespace tranzo {

// The main window for start-up; nullptr (after a message on stderr) when there is no
// display to show it on.
std::unique_ptr<MainWindow> makeQtMainWindow(const AppContext& context);

}  // namespace tranzo
