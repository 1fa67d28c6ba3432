/*
 * Runs the troubleshooting wizard as a chain of pages in which each button press decides the next
 * page. A click reaches the page's onCommand, which asks Wizard::press for a page id or a special
 * answer and then moves on, stays or ends. press looks in a fixed link table first and turns to
 * the check libraries only for buttons whose target depends on the system. The wizard's state
 * outlives the pages and carries the last choice, the removal mode and the detour through the
 * viewer page.
 */
#include "pinovarescue/core/Wizard.h"

#include <array>

#include "pinovarescue/core/RescueIni.h"
#include "pinovarescue/core/WizardIds.h"
#include "ui/model/Ids.h"

namespace pinovarescue {
namespace {

// Buttons that lead to one page whatever the state: page, button, next page.
struct Link {
    int page, button, next;
};

// press searches this table before anything else, so a pair listed here hides any handling of the
// same button in its switches. Buttons whose target depends on a check or on the state must
// therefore stay out of it.
constexpr Link kLinks[] = {
    {ids::kUsbDriverCheck, ids::kBack1018, ids::kStart},   {ids::kUsbDriverCheck, ids::kCancel1007, ids::kStart},
    {ids::kWiaDriverCheck, ids::kBack1018, ids::kStart},   {ids::kWiaDriverCheck, ids::kCancel1007, ids::kStart},
    {ids::kSkipOn, ids::kNext, ids::kImportMethod},        {ids::kSkipOn, ids::kBack1018, ids::kUsbDriverGood},
    {ids::kSkipOn, ids::kCancel1008, ids::kNotSolved},
    {ids::kSaveFolderCheck, ids::kBack1018, ids::kStart},  {ids::kSaveFolderCheck, ids::kCancel1007, ids::kStart},
    {ids::kSaveFolder, ids::kNext, ids::kStart},           {ids::kSaveFolder, ids::kBack1018, ids::kSaveFolderCheck},
    {ids::kSaveFolder, ids::kCancel1007, ids::kStart},
    {ids::kInstallPlayer, ids::kNext, ids::kStart},        {ids::kInstallPlayer, ids::kBack1018, ids::kPlayerCheck},
    {ids::kInstallPlayer, ids::kCancel1007, ids::kStart},
    {ids::kNotSolved, ids::kNext, ids::kStart},
    {ids::kSystemCheck, ids::kBack1018, ids::kStart},      {ids::kSystemCheck, ids::kCancel1007, ids::kStart},
    {ids::kPlayerCheck, ids::kBack1018, ids::kStart},      {ids::kPlayerCheck, ids::kCancel1007, ids::kStart},
    {ids::kOlderSupported, ids::kNext, ids::kNotSolved},   {ids::kOlderSupported, ids::kBack1018, ids::kSystemCheck},
    {ids::kOlderSupported, ids::kCancel1007, ids::kStart},
    {ids::kSupported, ids::kBack1018, ids::kSystemCheck},  {ids::kSupported, ids::kCancel1007, ids::kStart},
    {ids::kNotSupported, ids::kNext, ids::kStart},         {ids::kNotSupported, ids::kBack1018, ids::kSystemCheck},
    {ids::kNotSupported, ids::kCancel1007, ids::kStart},
    {ids::kAdminNeeded, ids::kNext, ids::kStart},          {ids::kAdminNeeded, ids::kBack1018, ids::kSupported},
    {ids::kAdminNeeded, ids::kCancel1012, ids::kStart},
    {ids::kUsbDriverGood, ids::kCancel1007, ids::kStart},
    {ids::kUsbDriverRepaired, ids::kNext, ids::kImportTest}, {ids::kUsbDriverRepaired, ids::kCancel1007, ids::kStart},
    {ids::kWiaDriverGood, ids::kNext, ids::kNotSolved},    {ids::kWiaDriverGood, ids::kCancel1012, ids::kStart},
    {ids::kWiaDriverPrepared, ids::kNext, ids::kImportTest}, {ids::kWiaDriverPrepared, ids::kCancel1007, ids::kStart},
    {ids::kTranzoNotRunning, ids::kBack1018, ids::kUsbDriverGood}, {ids::kTranzoNotRunning, ids::kCancel1007, ids::kStart},
    {ids::kPlayerGood, ids::kNext, ids::kNotSolved},       {ids::kPlayerGood, ids::kBack1018, ids::kPlayerCheck},
    {ids::kPlayerGood, ids::kCancel1007, ids::kStart},
    {ids::kAdminGood, ids::kNext, ids::kNotSolved},        {ids::kAdminGood, ids::kBack1018, ids::kSupported},
    {ids::kAdminGood, ids::kCancel1012, ids::kStart},
    {ids::kImportMethod, ids::kBack1018, ids::kSkipOn},    {ids::kImportMethod, ids::kCancel1007, ids::kStart},
    {ids::kImportTest, ids::kCancel1007, ids::kStart},
    {ids::kTestShoot, ids::kNext, ids::kTestConnect},      {ids::kTestShoot, ids::kCancel1007, ids::kStart},
    {ids::kTestConnect, ids::kBack1010, ids::kTestShoot},  {ids::kTestConnect, ids::kCancel1007, ids::kStart},
    {ids::kTestImport, ids::kNext, ids::kStart},           {ids::kTestImport, ids::kCancel1008, ids::kNotSolved},
    {ids::kNewHardware, ids::kNext, ids::kDriverLocation}, {ids::kNewHardware, ids::kBack1013, ids::kTestConnect},
    {ids::kNewHardware, ids::kCancel1007, ids::kStart},
    {ids::kDriverLocation, ids::kNext, ids::kChooseProgram}, {ids::kDriverLocation, ids::kBack1014, ids::kNewHardware},
    {ids::kDriverLocation, ids::kCancel1007, ids::kStart},
    {ids::kChooseProgram, ids::kNext, ids::kTestImport},   {ids::kChooseProgram, ids::kBack1015, ids::kDriverLocation},
    {ids::kChooseProgram, ids::kCancel1007, ids::kStart},
    {ids::kSkipOff, ids::kNext, ids::kImportMethod},       {ids::kSkipOff, ids::kBack1018, ids::kUsbDriverGood},
    {ids::kSkipOff, ids::kCancel1008, ids::kNotSolved},
    {ids::kNotInstalled, ids::kNext, ids::kStart},
    {ids::kDriverRemoval, ids::kBack1018, ids::kStart},    {ids::kDriverRemoval, ids::kCancel1012, ids::kStart},
    {ids::kOtherEdition, ids::kNext1019, ids::kStart},
    {ids::kViewerSetting, ids::kBack1009, ids::kImportTest}, {ids::kViewerSetting, ids::kCancel1007, ids::kStart},
};

// The wait cursor for the library calls of one step; messages come after it has gone.
class WaitCursor {
public:
    explicit WaitCursor(BusyDisplay& busy) : busy_(busy) { busy_.waitCursor(true); }
    // The destructor restores the cursor however the scope is left, even by an exception.
    ~WaitCursor() { busy_.waitCursor(false); }
    // A copy would switch the cursor off a second time, so copying is ruled out.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    BusyDisplay& busy_;
};

// The order is part of the logic: the position plus one is the choice number kept in the state, so
// kChoiceMovies at index 2 is choice 3. startNext and the start page's setup both rely on it.
constexpr std::array<int, 4> kChoices = {ids::kChoiceImport, ids::kChoiceSaveFolder, ids::kChoiceMovies,
                                         ids::kChoiceInstall};

}  // namespace

Wizard::Wizard(const platform::Resources& resources, ui::Desktop& desktop, RescueLibs libs, BusyDisplay& busy,
               OpenAddress openAddress, WebPages webPages, std::string iniPath)
    : resources_(resources), desktop_(desktop), libs_(libs), busy_(busy), openAddress_(std::move(openAddress)),
      webPages_(std::move(webPages)), iniPath_(std::move(iniPath)) {}

void Wizard::run() { runner_.run(makePage(ids::kStart)); }

// The cast holds because the pages given to the runner here all come from makePage, which builds
// nothing but WizardPage objects.
WizardPage* Wizard::currentPage() const { return static_cast<WizardPage*>(runner_.current()); }

std::unique_ptr<ui::Page> Wizard::makePage(int pageId) {
    // A page's id is also the id of its dialog template, so a new page needs a template with that
    // number; the result is dereferenced without a test.
    auto page = std::make_unique<WizardPage>(*this, pageId, *resources_.dialog(static_cast<unsigned>(pageId)), desktop_);
    page->setMenuBar(ui::Menu(*resources_.menu(ids::kMenu)));
    if (pageId != ids::kNotSupported) page->setIcon(ids::kProgramIcon);
    return page;
}

void Wizard::showAbout() {
    ui::Dialog about(*resources_.dialog(ids::kAboutBox), desktop_);
    about.setIcon(ids::kProgramIcon);
    about.doModal();
}

// Called from the page's own initialization, so it runs anew each time a page is made, including
// when the user comes back to it.
void Wizard::initialize(WizardPage& page) {
    switch (page.pageId()) {
    case ids::kStart: {
        // Turns the last choice into an index: 3 gives 2, the movies button. 0 (nothing chosen
        // yet), 1 and values out of range all give 0, the import button.
        const int index = state_.lastChoice >= 2 && state_.lastChoice <= 4 ? state_.lastChoice - 1 : 0;
        page.checkRadioButton(ids::kChoiceImport, ids::kChoiceInstall, kChoices[static_cast<std::size_t>(index)]);
        // Back at the start the detour is forgotten, so a later round does not inherit the Back
        // target of an earlier one.
        state_.testDetour = 0;
        break;
    }
    case ids::kSaveFolder: {
        std::string folder;
        const bool known = libs_.tzconfig.GetSaveFolder(folder) == 1;
        page.control(ids::kSaveFolderText).setText(known ? folder : std::string(resources_.string(ids::kNoSaveFolder)));
        break;
    }
    case ids::kImportMethod:
        // "Off" is preselected without asking for the current setting, so one of the two buttons
        // is checked from the beginning.
        page.checkRadioButton(ids::kSkipSavedOn, ids::kSkipSavedOff, ids::kSkipSavedOff);
        break;
    default: break;
    }
}

// Answers the id of the next page, kStay to remain, kEnd to finish, or kNotMine for a button that
// is left to the base class. The order is table, buttons special to a page, Back buttons that
// depend on the state, and last the Next buttons. Library calls and messages happen inside, so the
// answer can take a while.
int Wizard::press(WizardPage& page, int button) {
    const int id = page.pageId();
    for (const Link& link : kLinks)
        if (link.page == id && link.button == button) return link.next;
    switch (id) {
    case ids::kStart:
        if (button == ids::kNext) return startNext(page);
        if (button == ids::kOpenFaq) openWebPage(page, webPages_.faqSearch);
        return button == ids::kOpenFaq ? kStay : kNotMine;
    case ids::kNotSolved:
        if (button == ids::kOpenSupport) openWebPage(page, webPages_.supportQa);
        else if (button == ids::kOpenFaq) openWebPage(page, webPages_.faqSearch);
        else return kNotMine;
        return kStay;
    case ids::kOtherEdition:
        if (button != ids::kOpenDownload) return kNotMine;
        openWebPage(page, webPages_.download);
        return kStay;
    default: break;
    }
    // The shooting page is reached either directly from the import test or by way of the viewer
    // page; Back retraces the way that was taken.
    if (button == ids::kBack1009 && id == ids::kTestShoot)
        return state_.testDetour ? ids::kViewerSetting : ids::kImportTest;
    // Mirrors Next on the connection page: where family51() holds, the user came through the three
    // hardware pages, otherwise straight from the connection page.
    if (button == ids::kBack1002 && id == ids::kTestImport) return family51() ? ids::kChooseProgram : ids::kTestConnect;
    // The viewer page's Next button has an id of its own, so it is treated as Next on that page
    // alone.
    const bool next = button == ids::kNext || (id == ids::kViewerSetting && button == ids::kNext1019);
    if (!next) return kNotMine;
    switch (id) {
    case ids::kUsbDriverCheck: return driverCheck(page, true);
    case ids::kWiaDriverCheck: return driverCheck(page, false);
    case ids::kSaveFolderCheck:
        // Tranzo is started only if it is reported as not running; the save folder page follows
        // even if the start fails.
        if (libs_.tzconfig.IsDownloaderRunning() == -1) startDownloader(page);
        return ids::kSaveFolder;
    case ids::kSystemCheck: return systemCheck();
    case ids::kPlayerCheck: return libs_.getdxver.HasRequiredDirectX() == 1 ? ids::kPlayerGood : ids::kInstallPlayer;
    case ids::kSupported: return libs_.isadmin.IsAdministrator() == 1 ? ids::kAdminGood : ids::kAdminNeeded;
    case ids::kUsbDriverGood: return downloaderCheck();
    case ids::kTranzoNotRunning:
        // A failed start only shows a message; the import test follows either way.
        startDownloader(page);
        return ids::kImportTest;
    case ids::kImportMethod: return changeImportMethod(page);
    case ids::kImportTest: return applicationCheck(page);
    case ids::kTestConnect: return family51() ? ids::kNewHardware : ids::kTestImport;
    case ids::kDriverRemoval: return driverRemoval(page);
    case ids::kViewerSetting:
        startDownloader(page);
        return ids::kTestShoot;
    default: return kNotMine;
    }
}

// Stores the choice before branching, so the start page can preselect it on return.
int Wizard::startNext(WizardPage& page) {
    int choice = 0;
    // Stops at the first checked button; the second button, at index 1, gives choice 2.
    for (std::size_t i = 0; i < kChoices.size() && !choice; ++i)
        if (page.control(kChoices[i]).checked()) choice = static_cast<int>(i) + 1;
    // With no button checked there is no page to go to, and the wizard ends.
    if (!choice) return kEnd;
    state_.lastChoice = choice;
    std::string installedPath;
    switch (choice) {
    case 1:
        // The INI file is read again on each pass, so an edit takes effect without a restart. A
        // nonzero mode leads to removal before anything is asked about Tranzo, which therefore
        // need not be installed.
        state_.removalMode = readRemovalMode(iniPath_);
        if (state_.removalMode != 0) return ids::kDriverRemoval;
        if (libs_.tzconfig.IsDownloaderInstalled(installedPath) != 1) return ids::kNotInstalled;
        if (family51()) return libs_.tzconfig.IsDownloaderForThisWindows() == 1 ? ids::kWiaDriverCheck : ids::kOtherEdition;
        return ids::kUsbDriverCheck;
    case 2:
        if (libs_.tzconfig.IsDownloaderInstalled(installedPath) != 1) return ids::kNotInstalled;
        // Only an answer of 0 turns the user away here, while the import choice demands a 1; any
        // other answer passes here but not there.
        if (family51() && libs_.tzconfig.IsDownloaderForThisWindows() == 0) return ids::kOtherEdition;
        return ids::kSaveFolderCheck;
    case 3: return ids::kPlayerCheck;
    default: return ids::kSystemCheck;
    }
}

// Runs one library call under a popup and the wait cursor and returns its result, which must not
// be void. The popup is taken down before the return, and the cursor, declared first, is restored
// last. Callers can therefore show a message box right after this without either still being up.
template <typename F>
auto Wizard::busy(WizardPage& page, unsigned popupId, F call) {
    const WaitCursor wait(busy_);
    ui::Dialog popup(*resources_.dialog(popupId), page.desktop());
    popup.createModeless();
    busy_.begin(popup);
    auto result = call();
    busy_.end(popup);
    popup.destroy();
    return result;
}

// Checks the driver and repairs it in the same busy step if it is not as shipped. The page that
// follows depends on the check alone: after a repair attempt it is the repaired or prepared page
// even if a step failed, and the failure is told in a message beforehand.
int Wizard::driverCheck(WizardPage& page, bool usb) {
    // Steps that are skipped count as done, so they cause no message.
    int clear = rescue::kRepairDone, finish = rescue::kRepairDone;
    const int check = busy(page, ids::kCheckingDriverPopup, [&] {
        const int r = libs_.drvcheck.CheckCameraDriver();
        if (r != rescue::kDriverInstalled) {
            // With nothing to clear, the clearing is left out, but the USB path still runs the
            // final cleanup.
            if (r != rescue::kDriverNothingToClear) clear = libs_.drvcheck.ClearCameraDriver();
            if (usb) finish = libs_.drvcheck.FinishDriverCleanup();
        }
        return r;
    });
    if (check == rescue::kDriverInstalled) return usb ? ids::kUsbDriverGood : ids::kWiaDriverGood;
    tellRepairFailure(page, {clear, finish});
    return usb ? ids::kUsbDriverRepaired : ids::kWiaDriverPrepared;
}

// Reached with a nonzero removal mode: 2 clears, any other value deletes.
int Wizard::driverRemoval(WizardPage& page) {
    const auto [removed, finished] = busy(page, ids::kRemovingDriverPopup, [&] {
        // The removal has its own statement so that it is finished before the cleanup begins.
        const int r = state_.removalMode == 2 ? libs_.drvcheck.ClearCameraDriver() : libs_.drvcheck.DeleteCameraDriver();
        return std::pair{r, libs_.drvcheck.FinishDriverCleanup()};
    });
    tellRepairFailure(page, {removed, finished});
    return ids::kImportTest;
}

// 4.10 and 4.90 lead to the older-system page and every 5.x to the supported page. The rest,
// including the 0.0 left when the library fills in nothing, is not supported.
int Wizard::systemCheck() {
    const rescue::OsVersionInfo version = windowsVersion();
    if (version.major == 4 && (version.minor == 10 || version.minor == 90)) return ids::kOlderSupported;
    if (version.major == 5) return ids::kSupported;
    return ids::kNotSupported;
}

// The libraries answer only 1 or -1 here, and 1, 0 or -1 for the setting; anything else
// would end the program without a word.
int Wizard::downloaderCheck() {
    const int running = libs_.tzconfig.IsDownloaderRunning();
    if (running == -1) return ids::kTranzoNotRunning;
    if (running != 1) return kEnd;
    const int skip = libs_.tzconfig.GetSkipSavedImages();
    if (skip == 0) return ids::kSkipOff;
    // An unknown setting (-1) is treated as switched on, so the user is led to the page about
    // skipping.
    if (skip == 1 || skip == -1) return ids::kSkipOn;
    return kEnd;
}

int Wizard::changeImportMethod(WizardPage& page) {
    const bool on = page.control(ids::kSkipSavedOn).checked();
    const bool off = page.control(ids::kSkipSavedOff).checked();
    // Tranzo writes its settings back as it ends: only once it has ended does the change last.
    int closed = 0, stored = 1;
    {
        // The inner scope ends the wait cursor before a message box can appear.
        const WaitCursor wait(busy_);
        closed = libs_.tzconfig.CloseDownloader();
        if (closed == 1 && (on || off)) stored = libs_.tzconfig.SetSkipSavedImages(on ? 1 : 0);
    }
    if (closed != 1) message(page, ids::kCannotCloseTranzo);
    else if (stored != 1) message(page, ids::kCannotStoreSetting);
    // Tranzo is started again whether or not closing or storing worked.
    startDownloader(page);
    return ids::kImportTest;
}

// The two settings must agree: both 1 or both -1 is good. A link of 1 with a launch of -1 goes to
// the viewer page and sets testDetour, which steers Back on the shooting page later.
int Wizard::applicationCheck(WizardPage& page) {
    startDownloader(page);
    const int link = libs_.tzconfig.CheckViewerLink();
    const int launch = libs_.tzconfig.CheckViewerLaunch();
    const bool good = (link == 1 && launch == 1) || (link == -1 && launch == -1);
    state_.testDetour = good ? 0 : 1;
    return good ? ids::kTestShoot : ids::kViewerSetting;
}

void Wizard::startDownloader(WizardPage& page) {
    const int started = busy(page, ids::kStartingTranzoPopup, [&] { return libs_.tzconfig.StartDownloader(); });
    // Only 0 is reported as a failure; other answers pass without a message.
    if (started == 0) message(page, ids::kCannotStartTranzo);
}

void Wizard::openWebPage(WizardPage& page, const std::string& address) {
    if (!openAddress_(address)) message(page, ids::kBrowserFailed);
}

// Reports only the first failure, so one repair shows at most one message. If clearing is not
// permitted and the cleanup fails too, only the missing permission is told.
void Wizard::tellRepairFailure(WizardPage& page, std::initializer_list<int> results) {
    for (int result : results) {
        switch (result) {
        case rescue::kRepairDone: continue;
        case rescue::kRepairNotPermitted: return message(page, ids::kRepairNotPermitted);
        case rescue::kRepairNoPkexec: return message(page, ids::kRepairNoPkexec);
        default: return message(page, ids::kRepairFailed);
        }
    }
}

rescue::OsVersionInfo Wizard::windowsVersion() {
    rescue::OsVersionInfo version{};  // zeroed, whatever the library leaves unfilled
    (void)libs_.getosver.GetWindowsVersion(&version);
    return version;
}

// True for 5.1 and 5.2, false for 5.0 and for other major versions such as 4.90 or 6.1.
bool Wizard::family51() {
    const rescue::OsVersionInfo version = windowsVersion();
    return version.major == 5 && version.minor != 0;
}

void Wizard::message(WizardPage& page, unsigned textId) {
    page.messageBox(std::string(resources_.string(textId)), std::string(resources_.string(ids::kTitle)),
                    ui::MessageIcon::Exclamation);
}

WizardPage::WizardPage(Wizard& wizard, int pageId, const platform::DialogTemplate& resource, ui::Desktop& desktop)
    : Page(resource, desktop), wizard_(wizard), pageId_(pageId) {}

bool WizardPage::onInitDialog() {
    wizard_.initialize(*this);
    return true;
}

// Exit and About are handled before the wizard is asked, so they act alike on every page.
// Notifications other than a click go straight to the base class.
void WizardPage::onCommand(int id, ui::Notification notification) {
    if (notification != ui::Notification::Clicked) return Page::onCommand(id, notification);
    if (id == static_cast<int>(ids::kExitApplication)) return goTo(nullptr);
    if (id == static_cast<int>(ids::kAbout)) return wizard_.showAbout();
    // The call can show popups and message boxes, and the page may be ended while they are up;
    // that is why its state is tested again before moving on.
    const int next = wizard_.press(*this, id);
    if (next == Wizard::kNotMine) return Page::onCommand(id, notification);
    if (ended()) return;  // closed meanwhile from outside: the program ends
    if (next == Wizard::kEnd) return goTo(nullptr);
    // A new page is built only for a real page id; kStay leaves this page and its controls as they
    // are.
    if (next != Wizard::kStay) goTo(wizard_.makePage(next));
}

}  // namespace pinovarescue
