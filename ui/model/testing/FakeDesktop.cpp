/*
 * Answers the model's desktop calls without a window. Message box, menu, file and folder requests
 * are appended to public lists, then the front of the matching answer queue is used up, or a
 * fallback when it is empty. Modal scripts run synchronously inside runModal(). Time is a counter
 * that moves only in advance(), so timers fire inside that call.
 */
#include "ui/model/testing/FakeDesktop.h"

#include <algorithm>

#include "ui/model/Ids.h"

namespace ui::testing {
namespace {

template <typename T>
T takeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

int firstAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: return IDOK;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return IDYES;
    case MessageButtons::RetryCancel: return IDRETRY;
    case MessageButtons::AbortRetryIgnore: return IDABORT;
    }
    return IDOK;
}

int FakeDesktop::runModal(Dialog& dialog) {
    modalRuns.push_back(dialog.resource().id);
    dialog.initialize();
    // An id without scripts gets an empty queue here. Map nodes do not move, so the reference
    // survives a script that queues others.
    auto& queue = scripts_[dialog.resource().id];
    if (!queue.empty()) {
        // Taken off the queue before it runs, so that a nested dialog with the same id gets the
        // next script and not this one again.
        ModalScript script = std::move(queue.front());
        queue.pop_front();
        script(dialog);
    }
    dialog.endDialog(IDCANCEL);  // no effect when the script ended it
    return dialog.result();
}

void FakeDesktop::showModeless(Dialog& dialog) {
    dialog.initialize();
    modeless.push_back(&dialog);
}

void FakeDesktop::destroyed(Dialog& dialog) { std::erase(modeless, &dialog); }

std::optional<unsigned> FakeDesktop::popupMenu(const Menu& menu, std::optional<PixelPoint> at) {
    popupMenus.push_back(menu);
    popupPlaces.push_back(at);
    return takeFront<std::optional<unsigned>>(popupAnswers, std::nullopt);
}

int FakeDesktop::show(const MessageBoxRequest& request) {
    messageBoxes.push_back(request);
    return takeFront(answers, firstAnswer(request.buttons));
}

std::optional<std::string> FakeDesktop::openFile(const FileRequest& request) {
    fileRequests.push_back(request);
    return takeFront<std::optional<std::string>>(fileAnswers, std::nullopt);
}

// Save requests share the list and the answers of openFile(), so answers are queued in the order
// of the calls.
std::optional<std::string> FakeDesktop::saveFile(const FileRequest& request) { return openFile(request); }

std::optional<std::string> FakeDesktop::browseFolder(const FolderRequest& request) {
    folderRequests.push_back(request);
    return takeFront<std::optional<std::string>>(folderAnswers, std::nullopt);
}

bool FakeDesktop::add(const TrayIcon& icon, std::function<void(TrayEvent)> onEvent) {
    if (!trayAvailable) return false;
    // A second add with the same id replaces both the icon and its callback.
    trayIcons[icon.id] = icon;
    trayCallbacks_[icon.id] = std::move(onEvent);
    return true;
}

void FakeDesktop::setMenu(int id, const Menu& menu) {
    if (const auto it = trayIcons.find(id); it != trayIcons.end()) it->second.menu = menu;
}

void FakeDesktop::remove(int id) {
    trayIcons.erase(id);
    trayCallbacks_.erase(id);
}

bool FakeDesktop::clickTray(int id, TrayEventKind kind, unsigned command) {
    const auto it = trayCallbacks_.find(id);
    if (it == trayCallbacks_.end()) return false;
    auto callback = it->second;  // the handler may remove the icon
    callback(TrayEvent{kind, command});
    return true;
}

Timers::Id FakeDesktop::start(std::chrono::milliseconds interval, std::function<void()> onExpiry) {
    // With an interval of zero, due would never pass the target time and advance() would not end.
    interval = std::max(interval, std::chrono::milliseconds(1));
    const Id id = nextTimer_++;
    timers_.emplace(id, Timer{interval, now_ + interval, std::move(onExpiry)});
    return id;
}

void FakeDesktop::stop(Id id) { timers_.erase(id); }

void FakeDesktop::advance(std::chrono::milliseconds elapsed) {
    const auto until = now_ + elapsed;
    while (true) {
        auto next = timers_.end();
        // Searched afresh each round, because a callback may start or stop timers. The strict
        // comparison lets the lower id go first among equal due times.
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= until && (next == timers_.end() || it->second.due < next->second.due)) next = it;
        if (next == timers_.end()) break;
        now_ = next->second.due;
        // Rescheduled before the callback, which may erase this entry. A 10 ms timer started at 0
        // fires at 10 and 20 during advance(25); then due is 30 and the clock 25.
        next->second.due += next->second.interval;
        auto callback = next->second.onExpiry;  // the callback may stop its own timer
        callback();
    }
    now_ = until;
}

}  // namespace ui::testing
