#pragma once
// A scripted desktop for tests: it records every message box, file and folder request, tray
// icon and menu, answers from queues the test fills, runs nested modal dialogs through
// scripts keyed by dialog id, and keeps a clock that the test advances.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/Desktop.h"
#include "ui/model/Dialog.h"

namespace ui::testing {

class FakeDesktop final : public DialogHost, public MessageBoxes, public FileDialogs, public NotifyIcons, public Timers {
public:
    using ModalScript = std::function<void(Dialog&)>;

    FakeDesktop() : desktop_{*this, *this, *this, *this, *this} {}
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    Desktop& desktop() { return desktop_; }
    operator Desktop&() { return desktop_; }

    // Modal dialogs: the next script queued for the dialog's template id runs on the
    // initialised dialog; a dialog it leaves open (or one without a script) ends with IDCANCEL.
    void onModal(unsigned dialogId, ModalScript script) { scripts_[dialogId].push_back(std::move(script)); }
    std::vector<unsigned> modalRuns;  // template ids, in the order run
    std::vector<Dialog*> modeless;    // shown and not yet destroyed

    // Message boxes: answered from `answers`, else with the first button's answer.
    std::vector<MessageBoxRequest> messageBoxes;
    std::deque<int> answers;

    std::vector<FileRequest> fileRequests;  // open and save alike
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<FolderRequest> folderRequests;
    std::deque<std::optional<std::string>> folderAnswers;

    // Tray icons by id, with the callback a click goes to.
    bool trayAvailable = true;
    std::map<int, TrayIcon> trayIcons;
    bool clickTray(int id, TrayEventKind kind, unsigned command = 0);

    std::vector<Menu> popupMenus;
    std::vector<std::optional<PixelPoint>> popupPlaces;  // where each menu opened; nothing: the pointer
    std::deque<std::optional<unsigned>> popupAnswers;

    // Advances the clock, firing due timers in time order (a repeating one as often as due).
    void advance(std::chrono::milliseconds elapsed);
    std::size_t runningTimers() const { return timers_.size(); }

    int runModal(Dialog& dialog) override;
    void showModeless(Dialog& dialog) override;
    void destroyed(Dialog& dialog) override;
    std::optional<unsigned> popupMenu(const Menu& menu, std::optional<PixelPoint> at) override;
    int show(const MessageBoxRequest& request) override;
    std::optional<std::string> openFile(const FileRequest& request) override;
    std::optional<std::string> saveFile(const FileRequest& request) override;
    std::optional<std::string> browseFolder(const FolderRequest& request) override;
    bool available() const override { return trayAvailable; }
    bool add(const TrayIcon& icon, std::function<void(TrayEvent)> onEvent) override;
    void setMenu(int id, const Menu& menu) override;
    void remove(int id) override;
    Id start(std::chrono::milliseconds interval, std::function<void()> onExpiry) override;
    void stop(Id id) override;

private:
    struct Timer {
        std::chrono::milliseconds interval, due;
        std::function<void()> onExpiry;
    };

    Desktop desktop_;
    std::map<unsigned, std::deque<ModalScript>> scripts_;
    std::map<int, std::function<void(TrayEvent)>> trayCallbacks_;
    std::map<Id, Timer> timers_;
    Id nextTimer_ = 1;
    std::chrono::milliseconds now_{0};
};

// The answer of a message box's first button.
int firstAnswer(MessageButtons buttons);

}  // namespace ui::testing
