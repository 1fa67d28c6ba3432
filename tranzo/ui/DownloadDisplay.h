#pragma once
// What a windowed download shows, on the program's dialogs: the connecting notice, the
// progress dialog, the wait cursor over the main window and the message boxes of the
// string table.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/resources/Resources.h"
#include "tranzo/core/RunFeedback.h"
#include "tranzo/ui/EventPump.h"
#include "tranzo/ui/Notices.h"
#include "tranzo/ui/ProgressDlg.h"
#include "ui/model/ShapedWindow.h"

namespace tranzo {

// The icon and buttons of Tranzo's message `id`.
ui::MessageIcon messageIcon(unsigned id);
// The text of message `id` with its "%s" replaced by `argument`.
std::string messageText(const platform::Resources& resources, unsigned id, std::string_view argument = {});
// Shows message `id` with the program's title; answers the button pressed.
int showMessage(const platform::Resources& resources, ui::Desktop& desktop, unsigned id,
                std::string_view argument = {}, ui::MessageButtons buttons = ui::MessageButtons::Ok);

class DownloadDisplay final : public RunFeedback {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `now` tells the time the progress is drawn by.
    DownloadDisplay(const platform::Resources& resources, ui::Desktop& desktop, ui::ShapedWindow& window,
                    EventPump& pump, Clock now = std::chrono::steady_clock::now);
    ~DownloadDisplay();

    // Cancels the run from outside (the program is asked to end): the next check stops it.
    void cancel() { cancelRequested_ = true; }
    void reset() { cancelRequested_ = false; }
    ProgressDlg* progress() { return progress_.get(); }
    ui::Dialog* connecting() { return connecting_.get(); }

    void showConnecting() override;
    void hideConnecting() override;
    void showProgress() override;
    // Drawn, and the events let through, at most once a frame: a run that finishes files
    // faster than a screen shows them would spend its time drawing. The first and the last
    // count always show.
    void updateProgress(unsigned current, unsigned total) override;
    bool cancelled() const override;
    void closeProgress() override;
    void setWaitCursor(bool on) override;
    void message(MessageId id, std::string_view argument) override;

private:
    const platform::Resources& resources_;
    ui::Desktop& desktop_;
    ui::ShapedWindow& window_;
    EventPump& pump_;
    Clock now_;
    std::optional<std::chrono::steady_clock::time_point> drawn_;  // the last progress drawn
    std::unique_ptr<ConnectingDlg> connecting_;
    std::unique_ptr<ProgressDlg> progress_;
    std::optional<ui::ShapedWindow::WaitCursor> wait_;
    bool cancelRequested_ = false;
};

}  // namespace tranzo
