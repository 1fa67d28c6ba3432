#include "pinovasetting/core/SettingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pinovasetting/core/Scramble.h"
#include "pinovasetting/core/SetupStore.h"
#include "platform/seal/Seal.h"
#include "platform/testing/TestFiles.h"

namespace pinovasetting {
namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

// Member order matters: home comes first because the others build their paths from it, and the
// environment is set before the profile is constructed.
class SettingFileTest : public ::testing::Test {
protected:
    ScratchFolder home;
    ScopedEnv config{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnv registry{"VEXLO_USER_REGISTRY", home / "user.reg"};
    ScopedEnv machine{"VEXLO_MACHINE_ID_FILE", home / "machine-id"};
    platform::Profile profile{"VEXLO", "PinovaSetting"};
    void SetUp() override { std::ofstream(home / "machine-id") << "aaaa\n"; }

    // A value that does not exist comes back as an empty vector.
    std::vector<std::uint8_t> stored(const char* section, const char* entry = "Data") {
        return profile.getBinary(section, entry).value_or(std::vector<std::uint8_t>{});
    }
    std::string registryText() {
        std::ifstream in(home / "user.reg");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SettingFileTest, StoredSealedAndReadBack) {
    SetupList<CFtpSendSetup> list = {{"Up", "ftp", "me", "VerySecret", "/in", 1}, {"Down", "", "", "", "", 0}};
    ASSERT_TRUE(storeKind(list, profile));
    EXPECT_TRUE(platform::isSealed(stored("FtpSend")));

    SetupList<CFtpSendSetup> back;
    EXPECT_EQ(loadKind(back, profile).status, LoadStatus::Loaded);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].password, "VerySecret");
    EXPECT_EQ(back[0].overwriteGuard, 1);
    EXPECT_EQ(back[1].name, "Down");
    EXPECT_EQ(back[1].overwriteGuard, 0);

    // An empty list is still stored as a block, so it loads as Loaded; Missing is kept for a kind
    // without any value.
    ASSERT_TRUE(storeKind(SetupList<CFtpSendSetup>{}, profile));
    EXPECT_EQ(loadKind(back, profile).status, LoadStatus::Loaded);
    EXPECT_TRUE(back.empty());
    // Starts with one record to show that loadKind clears the list even when nothing is stored.
    SetupList<CMailSetup> never = {{}};
    EXPECT_EQ(loadKind(never, profile).status, LoadStatus::Missing);
    EXPECT_TRUE(never.empty());
}

TEST_F(SettingFileTest, TheOlderScrambledFormLoadsAndIsSealedAtTheNextStore) {
    std::string lines = "ADDRESS_TITLE=Boss\r\nADDRESS_EMAIL=boss@example\r\n";
    std::vector<std::uint8_t> old(lines.begin(), lines.end());
    // Writes the block as it was before sealing: scrambled lines put straight into the value,
    // without storeKind.
    ScrambleBuffer(old);
    ASSERT_TRUE(profile.writeBinary("Address", "Data", old));

    SetupList<CAddressSetup> list;
    EXPECT_EQ(loadKind(list, profile).status, LoadStatus::Loaded);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].email, "boss@example");
    ASSERT_TRUE(storeKind(list, profile));
    EXPECT_TRUE(platform::isSealed(stored("Address")));
}

TEST_F(SettingFileTest, ARefusedBlockIsKeptAsideOnceAndNeverParsed) {
    ASSERT_TRUE(storeKind(SetupList<CAddressSetup>{{"Boss", "boss@example"}}, profile));
    // Kept to prove that the block is moved byte for byte.
    std::vector<std::uint8_t> sealed = stored("Address");
    std::ofstream(home / "machine-id") << "bbbb\n";  // another machine

    SetupList<CAddressSetup> list;
    KindLoad first = loadKind(list, profile);
    EXPECT_EQ(first.status, LoadStatus::Refused);
    EXPECT_EQ(first.keptAs, "Data.unopened");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(stored("Address", "Data.unopened"), sealed);
    // The first load moved the block away from "Data", so the second finds no value and has
    // nothing to refuse.
    EXPECT_EQ(loadKind(list, profile).status, LoadStatus::Missing);  // told once

    // A second refused block does not bury the first; a store meets none of them.
    ASSERT_TRUE(profile.writeBinary("Address", "Data", std::vector<std::uint8_t>(sealed.begin(), sealed.end() - 1)));
    ASSERT_TRUE(storeKind(SetupList<CAddressSetup>{{"New", ""}}, profile));
    EXPECT_EQ(stored("Address", "Data.unopened"), sealed);
    EXPECT_EQ(stored("Address", "Data.unopened.2").size(), sealed.size() - 1);
    EXPECT_EQ(loadKind(list, profile).status, LoadStatus::Loaded);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "New");
}

// A block that opens but holds no setup (damaged, or not ours) is kept aside as a refused one.
TEST_F(SettingFileTest, ADamagedBlockIsKeptAsideOnce) {
    std::vector<std::uint8_t> damaged = {'x', 0x01, 'y', '\n', 'z'};
    ScrambleBuffer(damaged);
    ASSERT_TRUE(profile.writeBinary("QuickSend", "Data", damaged));
    SetupList<CQuickSendSetup> list;
    const KindLoad first = loadKind(list, profile);
    EXPECT_EQ(first.status, LoadStatus::Damaged);
    EXPECT_EQ(first.keptAs, "Data.unopened");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(stored("QuickSend", "Data.unopened"), damaged);
    EXPECT_EQ(loadKind(list, profile).status, LoadStatus::Missing);  // told once
    const std::optional<RefusedBlock> told = movedAside<CQuickSendSetup>(first);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->message, msg::DamagedBlockKeptAside);
}

TEST_F(SettingFileTest, NothingIsStoredUnsealed) {
    // The folder must exist first, since ofstream creates no directories.
    std::filesystem::create_directories(home / "config/vexlo");
    std::ofstream(platform::sealKeyFile()) << "not a key";
    // With an unusable key file sealing fails, and storeKind must report that and not fall back to
    // the scrambled form.
    EXPECT_FALSE(storeKind(SetupList<CDialupSetup>{{"Dial", "1", 0, "", "", "pw", {}, {}}}, profile));
    EXPECT_FALSE(profile.getBinary("Dialup", "Data"));
}

}  // namespace
}  // namespace pinovasetting
