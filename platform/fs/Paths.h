#pragma once
// Where the suite keeps its files on this platform. Every location can be redirected by
// the environment (HOME, XDG_*, TMPDIR), which is how the tests keep off the user's files.
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else ~/.config (no trailing slash).
std::string configHome();
// $XDG_STATE_HOME, else ~/.local/state.
std::string stateHome();
// The user's private folder for locks and local sockets: $XDG_RUNTIME_DIR/vexlo, else
// /tmp/vexlo-<uid>. Created with mode 0700 when missing; empty when it cannot be made safe.
std::string runtimeFolder();
// The XDG documents folder: XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs, else ~/Documents.
std::string documentsFolder();
// The XDG pictures folder: XDG_PICTURES_DIR from ~/.config/user-dirs.dirs, else ~/Pictures.
std::string picturesFolder();
// $TMPDIR, else /tmp, always with a trailing "/".
std::string temporaryFolder();
// The folder of the running executable (no trailing slash).
std::string programFolder();
// The user's home folder: $HOME, else the password database entry.
std::string homeFolder();

}  // namespace platform
