/*
 * Checks what the settings store returns for a new user, what survives a save and a load, and how
 * a window position is fitted to the screen. The fixture works in a sandbox folder, and store()
 * makes a new SettingsStore on each call, so values read back do not come from members of the
 * object that saved them. profile() reaches the same stored values directly, to plant odd input or
 * to look at the result. The history rules are tested on plain lists, without a store.
 */
#include "tranzo/core/Settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo {
namespace {

using platform::testing::writeText;
class SettingsTest : public testing::TranzoSandbox {
protected:
    // The second argument is the folder a new user gets as saveFolder.
    SettingsStore store() const { return SettingsStore(program(), root + "/docs/Pinova"); }
    platform::Profile profile() const { return platform::Profile("VEXLO", "VEXLO Tranzo"); }
};

TEST_F(SettingsTest, FreshUserGetsTheDefaults) {
    // The viewer and the skin have to exist on disk, since a default path to a missing file is
    // returned as empty.
    writeText(program() + "/pview", "x");
    std::filesystem::create_directories(program() + "/Skins");
    writeText(program() + "/Skins/Basic.ini", "x");

    const StoredSettings s = store().loadAll();
    EXPECT_EQ(s.save.caption, "Save");
    EXPECT_EQ(s.save.saveFolder, root + "/docs/Pinova");
    EXPECT_EQ(s.save.autoSave, 1);
    EXPECT_EQ(s.save.autoCreate, 1);
    EXPECT_EQ(s.save.autoCreateType, 1);
    EXPECT_EQ(s.save.duplicateRead, 1);
    EXPECT_EQ(s.save.alwaysOne, 1);
    EXPECT_EQ(s.save.ipAddress, 0u);
    EXPECT_EQ(s.save.lanParameters, (std::array<std::uint16_t, 7>{}));
    EXPECT_EQ(s.appLink.caption, "Application");
    EXPECT_EQ(s.appLink.linkPath, program() + "/pview");
    EXPECT_EQ(s.appLink.startAfterSave, 1);
    EXPECT_TRUE(s.saveHistory.empty());
    EXPECT_TRUE(s.aplHistory.empty());
    EXPECT_EQ(s.skinFile, program() + "/Skins/Basic.ini");
    // Top right corner of the fallback screen with the built-in window size.
    const Point at = store().loadWindowPosition(std::nullopt, kBuiltInWindow);
    // 800 - 312 = 488: the window's right edge lies on the screen's right edge. The missing screen
    // size is what selects the fallback screen.
    EXPECT_EQ(at.x, 800 - 312);
    EXPECT_EQ(at.y, 0);
}

TEST_F(SettingsTest, MissingViewerAndSkinsLeaveThePathsEmpty) {
    const StoredSettings s = store().loadAll();
    EXPECT_EQ(s.appLink.linkPath, "");
    EXPECT_EQ(s.skinFile, "");
    // A Skins folder without the skin file named in the store clears it as well.
    std::filesystem::create_directories(program() + "/Skins");
    ASSERT_TRUE(profile().writeString("Skins", "IntFilePath", program() + "/Skins/Gone.ini"));
    EXPECT_EQ(store().loadAll().skinFile, "");
}

TEST_F(SettingsTest, ClearedApplicationPathComesBackAsTheViewer) {
    writeText(program() + "/pview", "x");
    StoredSettings s = store().loadAll();
    // An empty path in the store counts as not set, so loadAll fills in the viewer again while
    // that file exists.
    s.appLink.linkPath.clear();
    ASSERT_TRUE(store().saveAll(s, {}));
    EXPECT_EQ(store().loadAll().appLink.linkPath, program() + "/pview");
}

TEST_F(SettingsTest, SaveAllRoundTripsEveryValue) {
    StoredSettings s = store().loadAll();
    s.save.saveFolder = "/media/pictures";
    // These switches default to 1, so a 0 read back can't be a default that hides a lost value.
    s.save.autoSave = 0;
    s.save.autoCreate = 0;
    s.save.autoCreateType = 0;
    s.save.duplicateRead = 0;
    s.appLink.startAfterSave = 0;
    s.appLink.linkPath = "/usr/bin/viewer";
    // The top bit is set here, and the last LAN parameter is the largest 16-bit number, so a cut
    // or sign-extended value would show.
    s.save.ipAddress = 0xC0A80102;
    s.save.lanParameters = {1, 2, 3, 4, 5, 6, 65535};
    s.saveHistory = {"/a", "/b"};
    s.aplHistory = {"/usr/bin/viewer"};
    // The skin file must really exist, or loadAll would clear the path and the comparison of
    // skinFile would fail.
    std::filesystem::create_directories(program() + "/Skins");
    writeText(program() + "/Skins/Dark.ini", "x");
    s.skinFile = program() + "/Skins/Dark.ini";
    ASSERT_TRUE(store().saveAll(s, Point{100, 20}));

    const StoredSettings back = store().loadAll();
    EXPECT_EQ(back.save.saveFolder, "/media/pictures");
    EXPECT_EQ(back.save.autoSave, 0);
    EXPECT_EQ(back.save.autoCreate, 0);
    EXPECT_EQ(back.save.autoCreateType, 0);
    EXPECT_EQ(back.save.duplicateRead, 0);
    EXPECT_EQ(back.appLink.startAfterSave, 0);
    EXPECT_EQ(back.appLink.linkPath, "/usr/bin/viewer");
    EXPECT_EQ(back.save.ipAddress, 0xC0A80102u);
    EXPECT_EQ(back.save.lanParameters, s.save.lanParameters);
    EXPECT_EQ(back.saveHistory, s.saveHistory);
    EXPECT_EQ(back.aplHistory, s.aplHistory);
    EXPECT_EQ(back.skinFile, s.skinFile);
    // The position must fit this screen to come back unchanged: 100 + 312 = 412 is well within
    // 1920, so no clamping takes part.
    const Point at = store().loadWindowPosition(Size{1920, 1080}, kBuiltInWindow);
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 20);
    // Saving without a position keeps the stored one instead of erasing it.
    ASSERT_TRUE(store().saveAll(s, std::nullopt));  // a window the window system did not place
    EXPECT_EQ(store().loadWindowPosition(Size{1920, 1080}, kBuiltInWindow).x, 100);
    // Integers are DWORDs in the store.
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::open(platform::Hive::CurrentUser, "Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1",
                                     platform::Access::Read, key),
              platform::RegStatus::Ok);
    // Starts at a value other than the expected 0, so a query that leaves it untouched is noticed.
    std::uint32_t value = 9;
    EXPECT_EQ(key.queryDword("SaveAuto", value), platform::RegStatus::Ok);
    EXPECT_EQ(value, 0u);
}

TEST_F(SettingsTest, SavingAllReplacesTheSettingsFileOnce) {
    // Another program sees all of the new settings or none: one new file, renamed into place.
    StoredSettings s = store().loadAll();
    s.saveHistory = {"/a", "/b"};
    // Non-blocking, so that the read loop below ends when the queue is empty instead of waiting
    // for another event.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    // The watch is set after loadAll and just before saveAll, so the renames counted are those of
    // this one save. IN_MOVED_TO reports a file renamed into the folder.
    ASSERT_GE(::inotify_add_watch(watcher, root.c_str(), IN_MOVED_TO), 0);
    ASSERT_TRUE(store().saveAll(s, Point{100, 20}));
    int replaced = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        // One read can return several events of different lengths: a fixed header, then `len`
        // bytes of name padded with zeros. Stepping by the header size alone would land inside a
        // name.
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string(event->name) == "user.reg") ++replaced;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watcher);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(store().loadAll().saveHistory, s.saveHistory);
}

TEST_F(SettingsTest, AShorterHistoryLeavesNoStaleEntryBehind) {
    StoredSettings s = store().loadAll();
    s.aplHistory = {"", "/x", "/y"};  // an empty application path is inserted like any other
    ASSERT_TRUE(store().saveAll(s, {}));
    // The empty entry is dropped on loading and the others keep their order.
    s = store().loadAll();
    EXPECT_EQ(s.aplHistory, (std::vector<std::string>{"/x", "/y"}));
    // Two entries now replace a list saved with three; a leftover of the longer list would come
    // back as an extra entry.
    ASSERT_TRUE(store().saveAll(s, {}));
    EXPECT_EQ(store().loadAll().aplHistory, (std::vector<std::string>{"/x", "/y"}));
}

TEST_F(SettingsTest, WindowStaysOnTheScreen) {
    struct Case {
        std::optional<int> storedX, storedY;
        Size screen;
        Size window;
        Point expected;
    };
    // The largest position on an axis is screen minus window: 5000 on a 1024 wide screen becomes
    // 1024 - 312 = 712. If the window is larger than the screen, as in 200 - 312 = -112, zero wins
    // and the top left corner stays visible.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {1024, 768}, kBuiltInWindow, {1024 - 312, 0}},
        {5000, 5000, {1024, 768}, kBuiltInWindow, {1024 - 312, 768 - 52}},  // flush right and bottom
        {-40, -3, {1024, 768}, kBuiltInWindow, {0, 0}},
        {10, 10, {200, 40}, kBuiltInWindow, {0, 0}},  // a window larger than the screen
        {std::nullopt, std::nullopt, {1024, 768}, {400, 100}, {624, 0}},  // the skin's size counts
        {5000, -30, {800, 600}, {200, 100}, {600, 0}},
    };
    for (const Case& c : cases) {
        platform::Profile p = profile();
        if (c.storedX) {
            // A negative position is stored as a wrapped DWORD, -40 as 4294967256. It has to be
            // read as signed again: taken as a huge positive number it would end at the right
            // edge, 712, instead of at 0.
            ASSERT_TRUE(p.writeInt("Skins", "xPosition", static_cast<std::uint32_t>(*c.storedX)));
        }
        if (c.storedY) {
            ASSERT_TRUE(p.writeInt("Skins", "yPosition", static_cast<std::uint32_t>(*c.storedY)));
        }
        const Point at = store().loadWindowPosition(c.screen, c.window);
        EXPECT_EQ(at.x, c.expected.x) << c.screen.width << " " << c.storedX.value_or(-1);
        EXPECT_EQ(at.y, c.expected.y) << c.screen.height << " " << c.storedY.value_or(-1);
        // Clears the position of this case. Otherwise the fifth case, which stores none, would
        // find the 10, 10 of the fourth.
        std::filesystem::remove(root + "/user.reg");
    }
}

TEST_F(SettingsTest, TransferStatusIsPublished) {
    for (TransferStatus status : {TransferStatus::Running, TransferStatus::Ended, TransferStatus::Idle}) {
        ASSERT_TRUE(store().setTransferStatus(status));
        // Read through the plain profile, so the section and value name are tested along with the
        // number. The fallback 99 shows up if nothing was written.
        EXPECT_EQ(profile().getInt("Transfer", "Status", 99), static_cast<std::uint32_t>(status));
    }
}

TEST(History, MovesTheEntryToTheFrontAndKeepsTen) {
    struct Case {
        std::vector<std::string> list;
        std::string entry;
        std::vector<std::string> expected;
    };
    // A full list. A new "11" pushes out the last entry, "10", while moving "5" to the front
    // removes its old place and so drops nothing.
    const std::vector<std::string> ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const Case cases[] = {
        {{}, "/a", {"/a"}},
        {{"/a", "/b"}, "/b", {"/b", "/a"}},
        {{"/Pictures", "/b"}, "/b", {"/b", "/Pictures"}},
        // Another letter case keeps one entry, in the new letter case.
        {{"/a", "/PICTURES"}, "/Pictures", {"/Pictures", "/a"}},
        {ten, "11", {"11", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {ten, "5", {"5", "1", "2", "3", "4", "6", "7", "8", "9", "10"}},
        {{"/a"}, "", {"", "/a"}},
    };
    // Taken by value because updateHistory changes the list in place and the table is const.
    for (Case c : cases) {
        updateHistory(c.list, c.entry);
        EXPECT_EQ(c.list, c.expected) << c.entry;
    }
}

}  // namespace
}  // namespace tranzo
