#pragma once
// The desktop services a dialog asks for, each behind a small interface: the renderer
// implements them with the toolkit, tests with the scripted fake in ui/model/testing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/Menu.h"
#include "ui/model/Region.h"

namespace ui {

class Dialog;

enum class MessageIcon { None, Error, Exclamation, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = 0;  // 0-based among the buttons
};

class MessageBoxes {
public:
    // The answer: IDOK, IDCANCEL, IDYES, ... (ui/model/Ids.h).
    virtual int show(const MessageBoxRequest& request) = 0;
    // Ends the message boxes open now as if cancelled: the program has been asked to end.
    virtual void closeOpen() {}

protected:
    ~MessageBoxes() = default;
};

struct FileRequest {
    std::string title;        // empty: the toolkit's own
    std::string initialPath;  // a file name, or a folder
    std::string filter;       // "Text (*.txt)|*.txt|All Files (*.*)|*.*||"; empty: all files
    bool hideReadOnly = false;
    bool mustExist = false;
};

struct FolderRequest {
    std::string title;
    std::string initialFolder;
};

class FileDialogs {
public:
    // The chosen full path; nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> browseFolder(const FolderRequest& request) = 0;

protected:
    ~FileDialogs() = default;
};

enum class TrayEventKind { LeftButtonDown, LeftButtonUp, LeftDoubleClick, RightButtonUp, Command };

struct TrayEvent {
    TrayEventKind kind;
    unsigned command = 0;  // Command: the chosen entry of the icon's menu
};

struct TrayIcon {
    int id;
    unsigned iconId;  // icon resource
    std::string tip;
    // Where there is one, the desktop opens it on the icon itself and reports the chosen
    // entry as a Command; the icon's right-button event then does not come.
    std::optional<Menu> menu;
};

class NotifyIcons {
public:
    // Whether the desktop has a notification area at all.
    virtual bool available() const = 0;
    // False when the icon cannot be shown (then `onEvent` is never called).
    virtual bool add(const TrayIcon& icon, std::function<void(TrayEvent)> onEvent) = 0;
    // The icon's menu changed (enabled entries, texts).
    virtual void setMenu(int id, const Menu& menu) = 0;
    virtual void remove(int id) = 0;

protected:
    ~NotifyIcons() = default;
};

class Timers {
public:
    using Id = std::uint64_t;  // 0 is never an id
    virtual Id start(std::chrono::milliseconds interval, std::function<void()> onExpiry) = 0;  // repeating
    virtual void stop(Id id) = 0;

protected:
    ~Timers() = default;
};

class DialogHost {
public:
    // Shows the dialog (initialising it) and returns its result once it has ended.
    virtual int runModal(Dialog& dialog) = 0;
    // Shows the dialog and returns at once; it stays until Dialog::destroy().
    virtual void showModeless(Dialog& dialog) = 0;
    // The dialog is going away: its window goes with it.
    virtual void destroyed(Dialog& dialog) = 0;
    // Opens `menu` at a point of the screen (nothing: the pointer); the chosen command, or nothing.
    virtual std::optional<unsigned> popupMenu(const Menu& menu, std::optional<PixelPoint> at = std::nullopt) = 0;

protected:
    ~DialogHost() = default;
};

// What a dialog reaches the desktop through.
struct Desktop {
    DialogHost& host;
    MessageBoxes& messages;
    FileDialogs& files;
    NotifyIcons& tray;
    Timers& timers;
};

}  // namespace ui
