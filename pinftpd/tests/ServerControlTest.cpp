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
    std::string application =
        std::string("PinftpdTest") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    platform::Profile profile{"VEXLO", application};
    CServerControl control{reactor, config, profile};

    void SetUp() override {
        (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\VEXLO\\" + application);
        config.port = 0;
    }
    std::string stored(const char* key) const { return profile.getString(kSection, key, "<absent>"); }
};

TEST_F(Control, ApplyRefusesWhatCannotWorkAndStoresNothing) {
    struct Case { ApplyRequest request; ServerMessage message; };
    const Case cases[] = {
        {{"", "", ModeServer}, ServerMessage::CannotCreateFolder},
        {{folder / "missing/upload", "", ModeServer}, ServerMessage::CannotCreateFolder},
        {{folder.path(), folder / "missing/server.log", ModeServer}, ServerMessage::CannotOpenLog},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control.apply(c.request), c.message) << c.request.rootPath << " " << c.request.logFile;
        EXPECT_EQ(stored(kKeyRootPath), "<absent>");
    }
    EXPECT_FALSE(control.log()->isOpen());  // logging is off after the failed log
}

TEST_F(Control, ApplyMakesOneFolderLevelOpensTheLogAndStores) {
    const std::string root = folder / "upload";
    EXPECT_EQ(control.apply({root, folder / "server.log", ModeServerCamera}), ServerMessage::None);
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_TRUE(control.log()->isOpen());
    EXPECT_EQ(stored(kKeyRootPath), root);
    EXPECT_EQ(stored(kKeyLogFile), folder / "server.log");
    EXPECT_EQ(profile.getInt(kSection, kKeyStorageMode, 0), 1013u);
    EXPECT_TRUE(control.settingsStored());

    // Mode Camera takes no root folder and touches none; an existing folder is fine again.
    EXPECT_EQ(control.apply({"", "", ModeCamera}), ServerMessage::None);
    EXPECT_EQ(stored(kKeyRootPath), "");
    EXPECT_EQ(control.apply({root, "", 0}), ServerMessage::None);
    EXPECT_EQ(profile.getInt(kSection, kKeyStorageMode, 1), 0u);
}

TEST_F(Control, FormShowsTheStoredSettingsAsTheWindowDoes) {
    config.load(profile);
    ApplyRequest form = control.formFromConfig();
    EXPECT_EQ(form.rootPath, platform::homeFolder());
    EXPECT_EQ(form.storageMode, ModeServer);
    EXPECT_EQ(config.validPassword, "lumberfox");
    config.storageMode = ModeCamera;
    EXPECT_EQ(control.formFromConfig().rootPath, "");
    config.storageMode = 7;
    EXPECT_EQ(control.formFromConfig().storageMode, 0);
}

TEST_F(Control, StartLogsStartAndQuitLogsQuit) {
    const std::string log = folder / "server.log";
    ASSERT_EQ(control.start({folder.path(), log, ModeServer}), ServerMessage::None);
    EXPECT_TRUE(control.running());
    EXPECT_NE(control.server()->listeningPort(), 0);
    EXPECT_EQ(control.start({folder.path(), log, ModeServer}), ServerMessage::None);  // already running
    control.onConnectionTimeout(42);  // no such connection: ignored
    const std::string started = readText(log);
    EXPECT_TRUE(started.starts_with("Pinova Server 1.0 --- START --- ")) << started;
    EXPECT_EQ(started.find("\r\n"), started.size() - 2);
    control.quit();
    EXPECT_FALSE(control.running());
    EXPECT_EQ(control.log(), nullptr);
    const std::string ended = readText(log);
    EXPECT_EQ(ended.substr(started.size(), 32), "Pinova Server 1.0 --- QUIT --- 2");
    EXPECT_EQ(ended.substr(ended.size() - 3), ".\r\n");
}

TEST_F(Control, StartFailsOnAPortInUseAndWorksOnceItIsFree) {
    auto blocker = std::make_unique<platform::AsyncSocket>(reactor);
    ASSERT_EQ(blocker->create(), 0);
    ASSERT_EQ(blocker->listen(1), 0);
    config.port = blocker->localPort();
    EXPECT_EQ(control.start({folder.path(), folder / "server.log", ModeServer}), ServerMessage::CannotCreateSocket);
    EXPECT_FALSE(control.running());
    EXPECT_EQ(control.log(), nullptr);  // logging is off
    EXPECT_EQ(readText(folder / "server.log"), "");
    blocker.reset();
    EXPECT_EQ(control.start({folder.path(), folder / "server.log", ModeServer}), ServerMessage::None);
    EXPECT_TRUE(control.running());
}

}  // namespace
}  // namespace pinftpd
