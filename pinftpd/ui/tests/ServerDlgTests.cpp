/*
 * Tests the control window without a screen: a fake desktop records message boxes, tray icons and
 * modal runs, and the tests act as the user through the dialog's user calls. The server control
 * behind the window is the real one, so Apply writes to the profile and the disk, and Start opens
 * a real socket. Each test calls open() to put a configuration in place and build the control and
 * the window over it. Expectations then compare the controls with the configuration, the stored
 * profile and the state of the server.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/testing/TestFiles.h"
#include "pinftpd/ui/ServerDlg.h"
#include "platform/net/LocalAddresses.h"
#include "platform/resources/Resources.h"
#include "ui/model/testing/FakeDesktop.h"

namespace pinftpd {
namespace {

using ui::testing::FakeDesktop;

// A port that a listening socket of the test holds, so that the server cannot take it.
class BusyPort {
public:
    // The address stays zeroed except for family and interface, so bind() gets port 0 and the
    // system picks a free one. getsockname() then tells which port that was.
    BusyPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 1);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~BusyPort() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the socket as closed, so that the destructor after an explicit release() does not
        // close the same number again, which might by then belong to another file.
        fd_ = -1;
    }
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// The members are declared in the order of their dependence. The dialog comes last and is
// destroyed first, while the control, configuration, fake desktop and reactor it uses still exist.
class ServerDlgTest : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    const platform::Resources& resources = platform::Resources::forProgram();
    platform::Reactor reactor;
    FakeDesktop fake;
    CServerConfig config;
    platform::Profile profile = serverProfile();
    std::unique_ptr<CServerControl> control;
    std::unique_ptr<CServerDlg> dialog;

    // Every test starts without stored settings.
    void SetUp() override { (void)platform::RegKey::remove(platform::Hive::CurrentUser, profile.sectionPath(kSection)); }

    // Builds a fresh control and window over the given settings. It can be called more than once
    // in a test, as the table of failures does; the fake desktop and the stored profile carry over
    // from one call to the next.
    void open(StorageMode mode, const std::string& root, const std::string& log = "") {
        config.storageMode = mode;
        config.rootPath = root;
        config.logFile = log;
        // Port 0 lets the system choose a free port, so that a start does not collide with another
        // program. A test that needs a fixed port sets it after open().
        config.port = 0;
        dialog.reset();  // the window goes before the server control it uses
        control = std::make_unique<CServerControl>(reactor, config, profile);
        dialog = std::make_unique<CServerDlg>(resources, fake, config, *control);
        dialog->initialize();
    }
    ui::Control& c(int id) { return dialog->control(id); }
    bool applyEnabled() { return c(ids::kApply).enabled(); }
    std::string storedRoot() { return profile.getString(kSection, kKeyRootPath, "<none>"); }
};

TEST_F(ServerDlgTest, OpensWithTheConfigurationAndApplyDisabled) {
    // The middle mode is used, so a window that merely checked its first or last button would
    // fail.
    open(StorageMode::ServerCamera, folder / "root", folder / "log.txt");
    EXPECT_TRUE(c(ids::kModeServerCamera).checked());
    EXPECT_EQ(c(ids::kRootPath).text(), folder / "root");
    EXPECT_EQ(c(ids::kLogFile).text(), folder / "log.txt");
    EXPECT_EQ(c(ids::kRootPath).limit(), 247u);
    // The initial mode choice enables Apply on its way, so this also checks that onInitDialog()
    // disables it afterwards.
    EXPECT_FALSE(applyEnabled());
    EXPECT_TRUE(c(ids::kStart).enabled());
    EXPECT_EQ(c(ids::kBrowseFolder).image().id, ids::kBrowseBitmap);
    EXPECT_EQ(dialog->icon(), ids::kProgramIcon);
    ASSERT_NE(dialog->systemMenu().find(ids::kAboutCommand), nullptr);
    EXPECT_EQ(fake.trayIcons.at(ids::kTrayIcon).tip, "Pinova Server");
    EXPECT_EQ(c(ids::kServerState).text(), "The server is not running.");
}

TEST_F(ServerDlgTest, AnUnknownStoredModeChecksNothing) {
    // No row of the mode table has 4711, so buttonOf() answers 0 and no radio button of the group
    // is checked.
    open(static_cast<StorageMode>(4711), folder.path());
    for (int radio : {ids::kModeServer, ids::kModeServerCamera, ids::kModeCamera}) EXPECT_FALSE(c(radio).checked());
}

TEST_F(ServerDlgTest, TypingOrABrowseResultEnablesApply) {
    open(StorageMode::Server, folder.path());
    dialog->userType(ids::kLogFile, "x");
    EXPECT_TRUE(applyEnabled());
    EXPECT_FALSE(c(ids::kLogFile).modified());  // the check takes the flag

    dialog->userClick(ids::kApply);
    ASSERT_FALSE(applyEnabled());
    // The folder picker opens on the configuration's root; a cancelled one changes nothing.
    dialog->userClick(ids::kBrowseFolder);
    // No handler is set for the picker yet, so its run ends as a cancelled one, yet it is still
    // recorded.
    EXPECT_EQ(fake.modalRuns, std::vector<unsigned>{ids::kFolderDialog});
    EXPECT_FALSE(applyEnabled());
    // The handler acts as the user inside the nested modal run: it checks the folder offered,
    // enters another one and presses OK.
    fake.onModal(ids::kFolderDialog, [&](ui::Dialog& picker) {
        EXPECT_EQ(picker.control(ids::kFolderPath).text(), folder.path());
        picker.userSetText(ids::kFolderPath, folder / "picked");
        picker.userClick(ui::IDOK);
    });
    dialog->userClick(ids::kBrowseFolder);
    EXPECT_EQ(c(ids::kRootPath).text(), folder / "picked");
    // The browse result is in the configuration before Apply is clicked; Apply is what stores it.
    EXPECT_EQ(config.rootPath, folder / "picked");
    EXPECT_TRUE(applyEnabled());

    dialog->userClick(ids::kApply);
    // One queued answer serves one file request. The second browse below finds the queue empty,
    // which counts as cancelled.
    fake.fileAnswers.push_back(folder / "server.log");
    dialog->userClick(ids::kBrowseLog);
    EXPECT_EQ(c(ids::kLogFile).text(), folder / "server.log");
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(fake.fileRequests.at(0).filter, "All Files (*.*)|*.*||");
    // A cancelled browse changes nothing.
    dialog->userClick(ids::kApply);
    // Apply has just been disabled, so if the cancelled request marked the edit modified, the
    // button would be enabled again.
    dialog->userClick(ids::kBrowseLog);
    EXPECT_FALSE(applyEnabled());
}

TEST_F(ServerDlgTest, EveryModeKeepsTheRootFolderAndAnEmptyOneBecomesTheDefault) {
    open(StorageMode::Server, folder.path());
    dialog->userClick(ids::kApply);
    // A click on a mode runs modeChosen(), which enables Apply even though no text was edited.
    dialog->userClick(ids::kModeCamera);
    EXPECT_EQ(c(ids::kRootPath).text(), folder.path());  // Camera mode stores below the root too
    EXPECT_TRUE(c(ids::kRootPath).enabled());
    EXPECT_TRUE(c(ids::kBrowseFolder).enabled());
    EXPECT_TRUE(applyEnabled());
    dialog->userClick(ids::kApply);
    EXPECT_EQ(storedRoot(), folder.path());

    // Camera mode and back, with the folder emptied: Apply takes the default root folder.
    dialog->userSetText(ids::kRootPath, "");
    dialog->userClick(ids::kApply);
    // An empty folder is not a failure: it is replaced without a message, and the default folder
    // is created on disk.
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_EQ(storedRoot(), defaultRootPath());
    EXPECT_EQ(c(ids::kRootPath).text(), defaultRootPath());
    EXPECT_TRUE(std::filesystem::is_directory(defaultRootPath()));
    dialog->userClick(ids::kModeServer);
    // modeChosen() copies the folder from the configuration, so this shows that the default
    // reached it and not just the edit.
    EXPECT_EQ(c(ids::kRootPath).text(), defaultRootPath());
}

TEST_F(ServerDlgTest, ApplyStoresTheSettingsAndMovesTheFocus) {
    // The folder does not exist yet, while its parent does. Apply creates one missing level; the
    // table of failures covers a path whose parent is missing too.
    open(StorageMode::Server, folder / "new");
    dialog->userType(ids::kLogFile, folder / "a.log");
    dialog->userClick(ids::kApply);
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new"));
    EXPECT_EQ(storedRoot(), folder / "new");
    EXPECT_EQ(profile.getInt(kSection, kKeyStorageMode, 0), static_cast<std::uint32_t>(StorageMode::Server));
    // The focus has to leave Apply because the button is disabled right after.
    EXPECT_EQ(dialog->focus(), ids::kConnections);
    EXPECT_FALSE(applyEnabled());
}

// One form that Apply must refuse. The message is the string resource id whose text opens the
// message box.
struct ApplyFailure {
    const char* name;
    const char* root;  // inside the test folder; "" for none
    const char* log;
    unsigned message;
};

TEST_F(ServerDlgTest, ApplyFailuresShowTheirMessageAndStoreNothing) {
    // The first row fails on the folder, since "missing" does not exist and only "deeper" could be
    // created. The second has a usable folder and fails on the log file, so it shows that a good
    // folder is not stored alone.
    const ApplyFailure cases[] = {
        {"folder below a missing one", "missing/deeper", "", 116},
        {"log file that cannot be opened", "root", "no/such/folder/x.log", 115},
    };
    for (const ApplyFailure& f : cases) {
        SCOPED_TRACE(f.name);
        // The fake desktop is shared by the rows, so the box of the row before must go or the
        // count of one would not hold.
        fake.messageBoxes.clear();
        open(StorageMode::Server, *f.root ? (folder / (f.root)) : "");
        dialog->userClick(ids::kModeServer);  // a change, which enables Apply
        dialog->userSetText(ids::kLogFile, *f.log ? (folder / (f.log)) : "");
        dialog->userClick(ids::kApply);
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        // The message names what failed and why.
        EXPECT_TRUE(fake.messageBoxes[0].text.starts_with(std::string(resources.string(f.message)) + " (" +
                                                          folder.path()))
            << fake.messageBoxes[0].text;
        EXPECT_NE(fake.messageBoxes[0].text.find("No such file or directory"), std::string::npos);
        EXPECT_EQ(fake.messageBoxes[0].caption, "Pinftpd");
        EXPECT_EQ(fake.messageBoxes[0].icon, ui::MessageIcon::Error);
        // SetUp() cleared the profile once for the whole table, so anything stored by the first
        // row would show up in the second as well.
        EXPECT_EQ(storedRoot(), "<none>");
        // After a failure Apply keeps its state, so the user can correct the form and click it
        // again.
        EXPECT_TRUE(applyEnabled());
    }
}

TEST_F(ServerDlgTest, ALogFileInsideTheRootFolderIsRefusedByName) {
    open(StorageMode::Server, folder / "root");
    dialog->userSetText(ids::kLogFile, folder / "root/server.log");
    // Start applies the form first. The refusal there ends it, which is why a single message box
    // appears and not a second one from the start itself.
    dialog->userClick(ids::kStart);
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text, "Cannot open the log file. (" + (folder / "root/server.log") +
                                             ")\nThe log file cannot lie inside the folder that receives the uploads (" +
                                             (folder / "root") + "): choose a log file outside it.");
    EXPECT_FALSE(control->running());
    EXPECT_EQ(c(ids::kServerState).text(), "The server is not running.");
}

TEST_F(ServerDlgTest, AFailedStartCanBeRepeatedOnceThePortIsFree) {
    open(StorageMode::Server, folder.path());
    BusyPort busy;
    // Set after open(), which puts 0 there. The control works on this same configuration, so the
    // next start tries the busy port.
    config.port = busy.port();
    dialog->userClick(ids::kStart);
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    // Apply succeeds and the start fails, so the message names the port and the system's reason
    // instead of a path.
    EXPECT_EQ(fake.messageBoxes[0].text,
              "Failed to create Socket. (port " + std::to_string(busy.port()) + ": Address already in use)");
    EXPECT_TRUE(c(ids::kStart).enabled());
    EXPECT_FALSE(control->running());
    EXPECT_EQ(c(ids::kServerState).text(), "The server is not running.");

    busy.release();
    dialog->userClick(ids::kStart);
    // Still the one box of the first attempt: the second start added none.
    EXPECT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_TRUE(control->running());
    // What to type into the camera: the machine's addresses and the port.
    std::string addresses;
    for (const std::string& address : platform::localAddresses()) addresses += (addresses.empty() ? "" : ", ") + address;
    // The configuration still names a fixed port, and the server is asked for the one it listens
    // on, just as showState() does.
    EXPECT_EQ(c(ids::kServerState).text(),
              "Receiving on " + addresses + " port " + std::to_string(control->server()->listeningPort()));
    EXPECT_FALSE(c(ids::kStart).enabled());
    EXPECT_FALSE(applyEnabled());
    EXPECT_EQ(dialog->focus(), ids::kConnections);
}

TEST_F(ServerDlgTest, QuitStopsARunningServerAndEndsTheWindow) {
    open(StorageMode::Server, folder / "upload", folder / "q.log");
    dialog->userClick(ids::kStart);
    ASSERT_TRUE(control->running());
    dialog->userClick(ids::kQuit);
    EXPECT_FALSE(control->running());
    // Quitting also lets go of the log, so the file read below is complete.
    EXPECT_EQ(control->log(), nullptr);
    EXPECT_TRUE(dialog->ended());
    // The QUIT line went into the log before it closed.
    std::ifstream log(folder / "q.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("QUIT"), std::string::npos);
}

TEST_F(ServerDlgTest, EnterEscapeAndCloseBehaveAsTheWindowWants) {
    open(StorageMode::Server, folder.path());
    // Quit is the default button, so without the override of onEnterKey() this Enter would end the
    // window.
    dialog->userEnter();
    dialog->userEscape();
    EXPECT_FALSE(dialog->ended());
    // Closing takes the same path as the Quit button, through onClose().
    dialog->userClose();
    EXPECT_TRUE(dialog->ended());
}

TEST_F(ServerDlgTest, HideAndALeftClickOnTheIconShowTheWindowAgain) {
    open(StorageMode::Server, folder.path());
    dialog->userClick(ids::kHide);
    EXPECT_FALSE(dialog->visible());
    // A right click belongs to the icon's menu and must not bring the window back.
    fake.clickTray(ids::kTrayIcon, ui::TrayEventKind::RightButtonUp);
    EXPECT_FALSE(dialog->visible());
    fake.clickTray(ids::kTrayIcon, ui::TrayEventKind::LeftButtonDown);
    EXPECT_TRUE(dialog->visible());
    dialog->userClick(ids::kHide);
    dialog->showFromOutside();  // a second start
    EXPECT_TRUE(dialog->visible());
    // The destructor takes the icon out, so none is left whose handler refers to a destroyed
    // window.
    dialog.reset();
    EXPECT_TRUE(fake.trayIcons.empty());
}

TEST_F(ServerDlgTest, WithoutANotificationAreaHideMinimises) {
    // Must come before open(), because the window asks for its tray icon once, while it
    // initializes.
    fake.trayAvailable = false;
    open(StorageMode::Server, folder.path());
    dialog->userClick(ids::kHide);
    // A minimised window still counts as visible; hiding it would leave the user no icon to bring
    // it back with.
    EXPECT_TRUE(dialog->visible());
    EXPECT_TRUE(dialog->minimized());
}

TEST_F(ServerDlgTest, TheAboutEntryOpensTheAboutBox) {
    open(StorageMode::Server, folder.path());
    fake.onModal(ids::kAboutDialog, [](ui::Dialog& about) {
        EXPECT_EQ(about.caption(), "About Pinova Server...");
        about.userEnter();
    });
    dialog->userSystemCommand(ids::kAboutCommand);
    // The same command by way of the tray menu, which ends in onSystemCommand() like the system
    // menu's.
    fake.clickTray(ids::kTrayIcon, ui::TrayEventKind::Command, ids::kAboutCommand);
    EXPECT_EQ(fake.modalRuns, (std::vector<unsigned>{ids::kAboutDialog, ids::kAboutDialog}));
    // Masked with 0xFFF0 the value stays 0xF060, which is not 16, so no third About box opens.
    dialog->userSystemCommand(0xF060);  // another system command
    EXPECT_EQ(fake.modalRuns.size(), 2u);
}

TEST_F(ServerDlgTest, TheConnectionListFollowsTheServersList) {
    open(StorageMode::Server, folder.path());
    control->connections().append(CConnectionList::openLine(1, "10.0.0.2"));
    control->connections().append(CConnectionList::openLine(2, "10.0.0.3"));
    // The key of number and address finds the line to replace, so connection 1 changes in place
    // and the count stays at two.
    control->connections().replace(CConnectionList::keyPrefix(1, "10.0.0.2"), CConnectionList::transferLine(1, "10.0.0.2"));
    const auto& items = c(ids::kConnections).items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, CConnectionList::transferLine(1, "10.0.0.2"));
    control->connections().remove(CConnectionList::keyPrefix(2, "10.0.0.3"));
    EXPECT_EQ(c(ids::kConnections).items().size(), 1u);
}

// The connections run on loops of their own: what they change reaches the window on its own
// thread, by a later step of its loop, several changes in one.
TEST_F(ServerDlgTest, ChangesMadeOnAConnectionsLoopReachTheListOnTheWindowsThread) {
    open(StorageMode::Server, folder.path());
    std::thread([this] {
        control->connections().append(CConnectionList::openLine(3, "CAM3"));
        control->connections().append(CConnectionList::openLine(4, "CAM4"));
    }).join();
    // The thread has been joined, so both changes are made, but the window's loop has not run
    // since and the list must still be empty.
    EXPECT_TRUE(c(ids::kConnections).items().empty());
    // A single step is enough for both lines.
    reactor.step();
    const auto& items = c(ids::kConnections).items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, CConnectionList::openLine(4, "CAM4"));
}

}  // namespace
}  // namespace pinftpd
