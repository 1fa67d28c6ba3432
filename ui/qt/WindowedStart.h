#pragma once
// The start every dialog-based program makes before its toolkit: one instance per user (a
// second start hands `show` to the first one's window and ends), then a display the toolkit
// can open (the toolkit would abort on one it cannot).
#include <optional>
#include <string>

#include "platform/instance/NamedMutex.h"

namespace ui::qt {

struct WindowedStartInfo {
    std::string program;        // "pinftpd": the first word of every message
    std::string mutexName;      // the instance's mutex
    std::string title;          // the window title, which names the instance's socket
    std::string noDisplayHint;  // what to do without a display: "run 'pinftpd --headless' ..."
};

// The held mutex when this process is the one instance and a display is there. Otherwise
// nothing, and `exitCode` is the program's status: 0 when the running instance was shown,
// 1 after a message on standard error.
std::optional<platform::NamedMutex> startWindowed(const WindowedStartInfo& info, int& exitCode);

}  // namespace ui::qt
