#include "pinftpd/core/ServerControl.h"

#include "platform/testing/TestFiles.h"
#include "platform/fs/Paths.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

using platform::testing::readText;
using platform::testing::ScratchFolder;

// A control with its own settings key, so tests running side by side do not meet.
struct Control : ::testing::Test {
    ScratchFolder folder;
    platform::Reactor reactor;
    CServerConfig config;
    // Built from the running test's name and declared ahead of the profile, which is constructed
    // from it.
    std::string application =
        std::string("PinftpdTest") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    platform::Profile profile{"VEXLO", application};
    CServerControl control{reactor, config, profile};

    void SetUp() override {
        (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\VEXLO\\" + application);
        // Port 0 lets the system choose a free port, so tests running at once do not compete for
        // one.
        config.port = 0;
    }
    // The fallback text tells a key that was not written from one stored as an empty string.
    std::string stored(const char* key) const { return profile.getString(kSection, key, "<absent>"); }
};

TEST_F(Control, ApplyRefusesWhatCannotWorkAndStoresNothing) {
    struct Case { ApplyRequest request; ServerMessage message; std::string subject; };
    const Case cases[] = {
        {{folder / "missing/upload", "", StorageMode::Server}, ServerMessage::CannotCreateFolder, folder / "missing/upload"},
        {{folder / "upload", folder / "missing/server.log", StorageMode::Server}, ServerMessage::CannotOpenLog,
         folder / "missing/server.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control.apply(c.request), c.message) << c.request.rootPath << " " << c.request.logFile;
        EXPECT_EQ(control.failure().subject, c.subject);
        EXPECT_EQ(failureText("Failed.", control.failure(), ""), "Failed. (" + c.subject + ": No such file or directory)");
        EXPECT_EQ(stored(kKeyRootPath), "<absent>");
    }
    EXPECT_FALSE(control.log()->isOpen());  // logging is off after the failed log
}

// A camera must not be able to store over the live log, through any way of naming the root.
TEST_F(Control, ApplyRefusesALogFileInsideTheRootFolder) {
    std::filesystem::create_directory(folder / "upload");
    std::filesystem::create_directory_symlink(folder / "upload", folder / "link");
    ASSERT_EQ(control.apply({folder / "upload", folder / "server.log", StorageMode::Server}), ServerMessage::None);
    for (const std::string& log : {folder / "upload/server.log", folder / "link/DCIM/../server.log"}) {
        EXPECT_EQ(control.apply({folder / "upload", log, StorageMode::Camera}), ServerMessage::CannotOpenLog) << log;
        EXPECT_EQ(failureText("Cannot open the log file.", control.failure(), "Not inside %s."),
                  "Cannot open the log file. (" + log + ")\nNot inside " + (folder / "upload") + ".");
        EXPECT_FALSE(control.log()->isOpen());
        EXPECT_EQ(stored(kKeyLogFile), folder / "server.log");
    }
    EXPECT_EQ(control.start({folder / "upload", folder / "upload/x.log", StorageMode::Server}), ServerMessage::CannotOpenLog);
    EXPECT_FALSE(control.running());
}

TEST_F(Control, ApplyMakesOneFolderLevelOpensTheLogAndStores) {
    const std::string root = folder / "upload";
    EXPECT_EQ(control.apply({root, folder / "server.log", StorageMode::ServerCamera}), ServerMessage::None);
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_TRUE(control.log()->isOpen());
    EXPECT_EQ(stored(kKeyRootPath), root);
    EXPECT_EQ(stored(kKeyLogFile), folder / "server.log");
    // The fallback passed to getInt differs from the expected value, here and for mode None below,
    // so a missing key cannot pass for a stored one.
    EXPECT_EQ(profile.getInt(kSection, kKeyStorageMode, 0), 1013u);
    EXPECT_TRUE(control.settingsStored());

    // Camera mode keeps its root folder; an existing folder is fine again.
    EXPECT_EQ(control.apply({root, "", StorageMode::Camera}), ServerMessage::None);
    EXPECT_EQ(stored(kKeyRootPath), root);
    EXPECT_EQ(control.apply({root, "", StorageMode::None}), ServerMessage::None);
    EXPECT_EQ(profile.getInt(kSection, kKeyStorageMode, 1), 0u);
}

// The default root is a folder of its own in the pictures folder, never the home folder;
// an empty folder name (stored or typed) means the default, and Apply makes it.
TEST_F(Control, TheDefaultRootIsAFolderOfItsOwnInThePicturesFolder) {
    // The default root is derived from HOME, so it is pointed at the scratch folder, and the
    // configuration folder with it; the test then neither reads nor makes folders in the user's
    // own home.
    platform::testing::ScopedEnv home("HOME", folder.path());
    platform::testing::ScopedEnv config("XDG_CONFIG_HOME", folder / ".config");
    EXPECT_EQ(defaultRootPath(), folder / "Pictures/Pinova Server");
    // Written with this-> because the local `config` above hides the fixture's member.
    this->config.load(profile);
    EXPECT_EQ(this->config.rootPath, defaultRootPath());
    EXPECT_EQ(control.formFromConfig().rootPath, defaultRootPath());
    (void)profile.writeString(kSection, kKeyRootPath, "");  // what a Camera-mode Apply once stored
    this->config.load(profile);
    EXPECT_EQ(this->config.rootPath, defaultRootPath());
    // An empty root is replaced before it is stored: the profile receives the full default path,
    // not the empty text.
    EXPECT_EQ(control.apply({"", "", StorageMode::Server}), ServerMessage::None);
    EXPECT_EQ(stored(kKeyRootPath), defaultRootPath());
    EXPECT_TRUE(std::filesystem::is_directory(defaultRootPath()));
    (void)profile.writeString(kSection, kKeyRootPath, folder / "kept");
    this->config.load(profile);
    EXPECT_EQ(this->config.rootPath, folder / "kept");
}

TEST_F(Control, FormShowsTheStoredSettingsAsTheWindowDoes) {
    config.load(profile);
    ApplyRequest form = control.formFromConfig();
    EXPECT_EQ(form.storageMode, StorageMode::Server);
    EXPECT_EQ(config.validPassword, "lumberfox");
    // 7 is none of the known modes; the form shows None for it rather than passing the number on.
    config.storageMode = static_cast<StorageMode>(7);
    EXPECT_EQ(control.formFromConfig().storageMode, StorageMode::None);
}

TEST(FailureText, NamesTheSubjectTheReasonAndForAPrivilegedPortWhatToDo) {
    ServerFailure failure{ServerMessage::CannotCreateSocket, "port 21", EACCES, ServerHint::PrivilegedPort, "/bin/x"};
    const std::string text = failureText("Failed to create Socket.", failure, "Use --port N or: setcap ... %s");
    EXPECT_EQ(text, "Failed to create Socket. (port 21: Permission denied)\nUse --port N or: setcap ... /bin/x");
    failure.hint = ServerHint::None;
    EXPECT_EQ(failureText("Failed to create Socket.", failure, "hint"), "Failed to create Socket. (port 21: Permission denied)");
    EXPECT_EQ(failureText("Cannot create folder.", ServerFailure{}, "hint"), "Cannot create folder.");
}

TEST_F(Control, StartLogsStartAndQuitLogsQuit) {
    const std::string log = folder / "server.log";
    ASSERT_EQ(control.start({folder / "upload", log, StorageMode::Server}), ServerMessage::None);
    EXPECT_TRUE(control.running());
    EXPECT_NE(control.server()->listeningPort(), 0);
    EXPECT_EQ(control.start({folder / "upload", log, StorageMode::Server}), ServerMessage::None);  // already running
    control.onConnectionTimeout(42);  // no such connection: ignored
    control.log()->flush();
    const std::string started = readText(log);
    EXPECT_TRUE(started.starts_with("Pinova Server 1.0 --- START --- ")) << started;
    EXPECT_EQ(started.find("\r\n"), started.size() - 2);
    control.quit();
    EXPECT_FALSE(control.running());
    EXPECT_EQ(control.log(), nullptr);
    const std::string ended = readText(log);
    EXPECT_TRUE(ended.substr(started.size()).starts_with("Pinova Server 1.0 --- QUIT --- 2"));
    EXPECT_EQ(ended.substr(ended.size() - 3), ".\r\n");
}

TEST_F(Control, StartFailsOnAPortInUseAndWorksOnceItIsFree) {
    auto blocker = std::make_unique<platform::AsyncSocket>(reactor);
    ASSERT_EQ(blocker->create(), 0);
    ASSERT_EQ(blocker->listen(1), 0);
    config.port = blocker->localPort();
    EXPECT_EQ(control.start({folder / "upload", folder / "server.log", StorageMode::Server}), ServerMessage::CannotCreateSocket);
    EXPECT_EQ(failureText("Failed to create Socket.", control.failure(), "hint"),
              "Failed to create Socket. (port " + std::to_string(config.port) + ": Address already in use)");
    EXPECT_FALSE(control.running());
    EXPECT_EQ(control.log(), nullptr);  // logging is off
    EXPECT_EQ(readText(folder / "server.log"), "");
    blocker.reset();
    EXPECT_EQ(control.start({folder / "upload", folder / "server.log", StorageMode::Server}), ServerMessage::None);
    EXPECT_TRUE(control.running());
}

}  // namespace
}  // namespace pinftpd
