// TZCONFIG on Tranzo's real state: a scripted Tranzo started, probed and closed through its
// mutex and instance channel, and its settings as Tranzo's own code reads them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/fs/Paths.h"
#include "platform/instance/NamedMutex.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestFiles.h"
#include "rescuelibs/tzconfig/TzConfig.h"
#include "tranzo/core/TranzoApp.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

// Opens the settings store directly, so a test can write or check what is stored without going
// through ITzConfig.
platform::Profile tranzoProfile() { return platform::Profile("VEXLO", "VEXLO Tranzo"); }

class TzConfigTest : public ::testing::Test {
protected:
    // The members are initialised before this body, so makeTzConfig has run before the link
    // exists. The tests count on the program being looked up at each call.
    TzConfigTest() { std::filesystem::create_symlink(STANDIN, folder / "tranzo"); }
    ~TzConfigTest() override {
        tz->CloseDownloader();
        platform::NamedMutex::waitForRelease(tranzo::kWindowedMutex, 5s);
    }

    // Must stay declared before `tz`, whose initialiser reads its path.
    ScratchFolder folder;
    std::unique_ptr<rescue::ITzConfig> tz = rescue::makeTzConfig(folder.path(), {5s, 5s});
};

TEST_F(TzConfigTest, StartsAndClosesTranzoForReal) {
    std::string path;
    EXPECT_EQ(tz->IsDownloaderInstalled(path), 1);
    EXPECT_EQ(path, folder / "tranzo");
    EXPECT_EQ(tz->IsDownloaderRunning(), -1);
    EXPECT_EQ(tz->CloseDownloader(), 1);  // nothing to close

    ASSERT_NE(tz->StartDownloader(), 0);
    EXPECT_EQ(tz->IsDownloaderRunning(), 1);
    EXPECT_NE(tz->StartDownloader(), 0);  // runs already: no second one
    // The probe never takes the mutex from the running Tranzo.
    EXPECT_TRUE(platform::NamedMutex::acquire(tranzo::kWindowedMutex).alreadyExists());

    EXPECT_EQ(tz->CloseDownloader(), 1);
    EXPECT_EQ(tz->IsDownloaderRunning(), -1);
}

TEST_F(TzConfigTest, TheChangedSettingSurvivesTranzosOwnSaveAtClose) {
    ASSERT_EQ(tz->SetSkipSavedImages(1), 1);
    ASSERT_NE(tz->StartDownloader(), 0);
    ASSERT_EQ(tz->CloseDownloader(), 1);
    ASSERT_EQ(tz->SetSkipSavedImages(0), 1);
    EXPECT_EQ(tz->GetSkipSavedImages(), 0);
    ASSERT_NE(tz->StartDownloader(), 0);
    ASSERT_EQ(tz->CloseDownloader(), 1);
    EXPECT_EQ(tz->GetSkipSavedImages(), 0);
    // The fallback 7 tells a stored 0 from a missing value.
    EXPECT_EQ(tranzoProfile().getInt("SaveInfo1", "SaveDuplicateRead", 7), 0u);
}

TEST_F(TzConfigTest, ATranzoThatIsStillStartingIsClosedOnceItListens) {
    {
        const ScopedEnv slow("STANDIN_SLOW", "400");
        ASSERT_NE(tz->StartDownloader(), 0);  // it holds the mutex; its channel opens later
    }
    EXPECT_EQ(tz->CloseDownloader(), 1);
    EXPECT_EQ(tz->IsDownloaderRunning(), -1);
}

TEST_F(TzConfigTest, AStartThatDoesNotLeadToARunningTranzoFails) {
    {
        const ScopedEnv fail("STANDIN_FAIL", "1");
        EXPECT_EQ(tz->StartDownloader(), 0);
    }
    std::filesystem::remove(folder / "tranzo");
    std::string path;
    EXPECT_EQ(tz->IsDownloaderInstalled(path), 0);
    EXPECT_EQ(tz->StartDownloader(), 0);
    platform::testing::writeText(folder / "tranzo", "not a program\n");  // not executable
    EXPECT_EQ(tz->IsDownloaderInstalled(path), 0);
}

TEST_F(TzConfigTest, ACloseThatTranzoIgnoresIsNoSuccess) {
    const auto deafTz = rescue::makeTzConfig(folder.path(), {5s, 300ms});
    {
        const ScopedEnv deaf("STANDIN_DEAF", "1500");
        ASSERT_NE(deafTz->StartDownloader(), 0);
    }
    EXPECT_EQ(deafTz->CloseDownloader(), 0);
    EXPECT_EQ(deafTz->IsDownloaderRunning(), 1);
    // It ends by itself a little later; then the mutex is free again.
    EXPECT_TRUE(platform::NamedMutex::waitForRelease(tranzo::kWindowedMutex, 5s));
}

TEST(TzConfigSettings, AnswersTranzosEffectiveSettings) {
    const ScratchFolder folder;
    const auto tz = rescue::makeTzConfig(folder.path());
    platform::Profile profile = tranzoProfile();
    std::string saveFolder = "cleared";

    // A fresh user: Tranzo's defaults.
    EXPECT_EQ(tz->GetSaveFolder(saveFolder), 1);
    EXPECT_EQ(saveFolder, platform::picturesFolder() + "/Pinova");
    EXPECT_EQ(tz->GetSkipSavedImages(), 1);
    EXPECT_EQ(tz->CheckViewerLaunch(), 1);
    EXPECT_EQ(tz->CheckViewerLink(), 0);  // no viewer in the folder

    platform::testing::writeText(folder / "pview", "#!/bin/sh\n");
    ::chmod((folder / "pview").c_str(), 0755);
    EXPECT_EQ(tz->CheckViewerLink(), 1);

    const std::string longFolder = "/media/" + std::string(300, 'x') + "/写真";
    ASSERT_TRUE(profile.writeString("SaveInfo1", "SaveFolder", longFolder));
    ASSERT_TRUE(profile.writeInt("SaveInfo1", "SaveDuplicateRead", 0));
    ASSERT_TRUE(profile.writeInt("ApplicationInfo1", "SaveAplOpen", 0));
    ASSERT_TRUE(profile.writeString("ApplicationInfo1", "AplLinkPath", "/usr/bin/true"));
    EXPECT_EQ(tz->GetSaveFolder(saveFolder), 1);
    EXPECT_EQ(saveFolder, longFolder);  // never cut
    EXPECT_EQ(tz->GetSkipSavedImages(), 0);
    EXPECT_EQ(tz->CheckViewerLaunch(), 0);
    EXPECT_EQ(tz->CheckViewerLink(), 0);
}

}  // namespace
