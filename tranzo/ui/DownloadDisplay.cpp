/*
 * Turns the calls of a running download into dialogs, message boxes and a wait cursor. Each show
 * call creates its window and the matching hide or close call releases it; both closing calls do
 * nothing when there is no window. The work runs on the same thread as the windows, so events get
 * through only when this code uses the pump, and updateProgress limits how often that happens.
 */
#include "tranzo/ui/DownloadDisplay.h"

#include "tranzo/core/Strings.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

constexpr std::chrono::milliseconds kFrame{20};

}  // namespace

ui::MessageIcon messageIcon(unsigned id) {
    switch (id) {
    case 4016:
    case 4018: return ui::MessageIcon::Exclamation;
    case 3002:
    case 3005:
    case 4010:
    case 4017:
    case 4028: return ui::MessageIcon::Information;
    // Any id not listed above is shown as an error.
    default: return ui::MessageIcon::Error;
    }
}

std::string messageText(const platform::Resources& resources, unsigned id, std::string_view argument) {
    std::string text(resources.string(id));
    // Only the first "%s" is replaced, and a text without one drops the argument.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

int showMessage(const platform::Resources& resources, ui::Desktop& desktop, unsigned id, std::string_view argument,
                ui::MessageButtons buttons) {
    trace("VexloTranzoDlgCommand", __LINE__, "N:MessageBox:id = %u", id);
    return desktop.messages.show(ui::MessageBoxRequest{messageText(resources, id, argument),
                                                       std::string(resources.string(kIdsWindowTitle)),
                                                       messageIcon(id), buttons});
}

DownloadDisplay::DownloadDisplay(const platform::Resources& resources, ui::Desktop& desktop,
                                 ui::ShapedWindow& window, EventPump& pump, Clock now)
    : resources_(resources), desktop_(desktop), window_(window), pump_(pump), now_(std::move(now)) {}

DownloadDisplay::~DownloadDisplay() {
    hideConnecting();
    closeProgress();
}

void DownloadDisplay::showConnecting() {
    const platform::DialogTemplate* resource = resources_.dialog(ConnectingDlg::kTemplate);
    // A second call keeps the notice already open, and a missing template just means no notice.
    if (!resource || connecting_) return;
    connecting_ = std::make_unique<ConnectingDlg>(*resource, desktop_);
    connecting_->createModeless();
    // Drawn before the open, which holds the thread until the camera answers.
    pump_.paintNow();
}

void DownloadDisplay::hideConnecting() {
    if (connecting_) connecting_->destroy();
    connecting_.reset();
}

void DownloadDisplay::showProgress() {
    const platform::DialogTemplate* resource = resources_.dialog(ProgressDlg::kTemplate);
    if (!resource) return;
    progress_ = std::make_unique<ProgressDlg>(*resource, desktop_, pump_);
    progress_->show();
}

void DownloadDisplay::updateProgress(unsigned current, unsigned total) {
    const auto now = now_();
    // Counts at 0, 5 and 25 ms draw the first and third: 5 ms is under the 20 ms frame, and the
    // skipped call leaves drawn_ alone. A count of 0 passes regardless, so a time left from an
    // earlier run cannot hold back a new one.
    if (current != 0 && current != total && drawn_ && now - *drawn_ < kFrame) return;
    drawn_ = now;
    if (progress_) progress_->update(current, total);
    else pump_.drain();
}

// A cancel from outside lasts until reset(), while one made in the dialog is forgotten once
// closeProgress drops it.
bool DownloadDisplay::cancelled() const { return cancelRequested_ || (progress_ && progress_->cancelled()); }

void DownloadDisplay::closeProgress() {
    if (progress_) progress_->close();
    progress_.reset();
}

void DownloadDisplay::setWaitCursor(bool on) {
    // Calls are not counted: repeated "on" keeps the one cursor object, and a single "off"
    // releases it.
    if (on && !wait_) wait_.emplace(window_);
    else if (!on) wait_.reset();
}

void DownloadDisplay::message(MessageId id, std::string_view argument) {
    showMessage(resources_, desktop_, id, argument);
}

}  // namespace tranzo
