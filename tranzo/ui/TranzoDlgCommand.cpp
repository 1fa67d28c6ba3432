// The main window's commands: Save, the linked application, dropped files, the option and
// the background dialogs.
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "tranzo/core/SaveSequence.h"
#include "tranzo/core/Trace.h"
#include "tranzo/ui/BackgroundDlg.h"
#include "tranzo/ui/OptionDlg.h"
#include "tranzo/ui/TranzoDlg.h"
#include "tranzo/ui/TranzoIds.h"

namespace tranzo {
namespace {

constexpr const char* kSource = "VexloTranzoDlgCommand";
constexpr unsigned kMsgNotSetUp = 3005;
constexpr unsigned kMsgNoSkins = 4017;
constexpr unsigned kMsgNoLinkedApplication = 4028;

}  // namespace

void TranzoDlg::message(unsigned id) { showMessage(context_.resources, desktop(), id); }

// The settings and the status are written as the store allows; a failed write only leaves the
// stored values as they were.
void TranzoDlg::saveSettings() {
    if (!context_.store.saveAll(settings_, windowCorner())) trace(kSource, __LINE__, "C:the settings could not be stored");
}

void TranzoDlg::publish(TransferStatus status) {
    if (!context_.store.setTransferStatus(status)) trace(kSource, __LINE__, "C:the transfer status could not be stored");
}

// While a save runs, its `saveSequence` call is still on the stack and uses the engine and the
// display. Closing then only sets `closeRequested_`, and `saveSequence` destroys the window after
// its run has returned.
void TranzoDlg::requestClose() {
    if (!busy_) {
        destroyWindow();
        return;
    }
    // The save unwinds first; the window goes when it has.
    closeRequested_ = true;
    // The cancel reaches the running save through the display, and the message box is closed as
    // well, since a save that waits for an answer could not unwind.
    if (display_) display_->cancel();
    desktop().messages.closeOpen();
}

// Runs one whole save on the caller's thread, for the Save button or, with `manual` false, for a
// camera that was just plugged in. A second call during a save returns at once, because `busy_`
// stays set until `runSaveSequence` is back.
void TranzoDlg::saveSequence(bool manual) {
    if (!engine_ || busy_) return;
    if (!manual) trace(kSource, __LINE__, "N:OnCommandAutoSave...");
    setBusy(true);
    // A notice left from the previous save would otherwise stay up during this one.
    notice_.closeIfOpen();
    display_->reset();
    const SaveOutcome outcome = runSaveSequence(*engine_, settings_.save, context_.download->commPortParams, manual,
                                                retries_, context_.store, *display_);
    setBusy(false);
    // This test comes before anything that follows a save, so a window asked to close neither
    // starts the linked application nor shows a notice, even if the files were saved.
    if (closeRequested_) {
        destroyWindow();
        return;
    }
    if (outcome.kind != SaveOutcome::Saved) return;
    // The application gets the folder this save reported as its result, while the button in
    // `startApplication` passes the configured save folder.
    if (settings_.appLink.startAfterSave == 1) startAfterSave(outcome.resultFolder);
    if (const platform::DialogTemplate* resource = context_.resources.dialog(TransferNotice::kTemplate))
        notice_.show(*resource);
}

void TranzoDlg::startApplication() {
    trace(kSource, __LINE__, "N:OnCommandApp...");
    const std::string& path = settings_.appLink.linkPath;
    if (path.empty()) {
        // An empty path means nothing was ever linked, so the user is offered the option dialog
        // instead of the plain message for a missing file. `busy_` is read after the answer, so a
        // save running by then keeps the settings from being edited under it.
        if (showMessage(context_.resources, desktop(), kMsgNotSetUp, {}, ui::MessageButtons::YesNo) == ui::IDYES &&
            !busy_) {
            optionDialog();
        }
        invalidate();
        return;
    }
    if (!platform::fileExists(path)) {
        message(kMsgNoLinkedApplication);
        return;
    }
    if (!context_.download) return;
    // The cursor object lives to the end of the function and so spans the start of the program.
    const WaitCursor wait(*this);
    if (context_.download->starter.start(argumentsOfButton(path, settings_.save.saveFolder)))
        trace(kSource, __LINE__, "N:CreateProcess...");
}

// Unlike the button, this path makes no offer to open the options: an empty link and a missing
// file give the same message. It expects `context_.download` to be set, which `saveSequence` has
// already relied on.
void TranzoDlg::startAfterSave(const std::string& folder) {
    const std::string& path = settings_.appLink.linkPath;
    if (path.empty() || !platform::fileExists(path)) {
        message(kMsgNoLinkedApplication);
        return;
    }
    if (context_.download->starter.start(argumentsAfterSave(path, folder)))
        trace(kSource, __LINE__, "N:CreateProcess...");
}

void TranzoDlg::startDropped(const std::vector<std::string>& paths) {
    const std::string& path = settings_.appLink.linkPath;
    if (!platform::fileExists(path)) {
        message(kMsgNoLinkedApplication);
        return;
    }
    if (context_.download && context_.download->starter.start(argumentsOfDrop(path, paths)))
        trace(kSource, __LINE__, "N:CreateProcess...");
}

// Whether the Application button takes drops depends on the linked path, so this has to run again
// whenever `linkPath` changes, as `optionDialog` does after OK.
void TranzoDlg::acceptDropsForViewer() {
    button(ids::kApplicationButton).setAcceptDrops(isDefaultViewer(settings_.appLink.linkPath));
}

void TranzoDlg::optionDialog() {
    const platform::DialogTemplate* resource = context_.resources.dialog(OptionDlg::kTemplate);
    if (!resource || !context_.download) return;
    OptionDlg dialog(*resource, desktop(), context_.resources, context_.download->link, settings_);
    if (dialog.doModal() == ui::IDOK) {
        trace(kSource, __LINE__, "N:OnCommandOption...");
        // `settings_` takes the dialog's values only after OK. The histories are then updated from
        // the new values, and storing comes last so that both are written together.
        settings_.save = dialog.save();
        settings_.appLink = dialog.appLink();
        updateHistory(settings_.saveHistory, settings_.save.saveFolder);
        updateHistory(settings_.aplHistory, settings_.appLink.linkPath);
        saveSettings();
        acceptDropsForViewer();
    }
    invalidate();
}

void TranzoDlg::skinChoice() {
    if (!platform::folderExists(platform::joinPath(context_.programFolder, kSkinsFolder))) {
        message(kMsgNoSkins);
        return;
    }
    const platform::DialogTemplate* resource = context_.resources.dialog(BackgroundDlg::kTemplate);
    if (!resource) return;
    const std::optional<ui::ScreenMetrics> screen = context_.screen.primaryScreen();
    // Without a primary screen the depth is passed as `nullopt`, so the list is still built and
    // the dialog still opens.
    BackgroundDlg dialog(*resource, desktop(),
                         findSkins(context_.programFolder, screen ? std::optional<int>(screen->depth) : std::nullopt),
                         settings_.skinFile);
    if (dialog.doModal() == ui::IDOK) {
        trace(kSource, __LINE__, "N:OnCommandIllust...");
        // OK with nothing chosen keeps the current skin.
        if (!dialog.chosen().empty()) applySkin(dialog.chosen());
    }
    invalidate();
}

}  // namespace tranzo
