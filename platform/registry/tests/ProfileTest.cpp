/*
 * Checks that Profile, which addresses values by two names and a section, gives the caller's
 * fallback when a value is absent or has another type. It also checks that a RegKey opened on the
 * same path shares the data. Each test runs in the HiveSandbox fixture and writes its own values
 * before expecting any back.
 */
#include "platform/registry/Registry.h"

#include "HiveSandbox.h"

namespace platform {
namespace {

using ProfileTest = HiveSandbox;

TEST_F(ProfileTest, GivesFallbacksUntilWrittenThenTheValues) {
    Profile profile("VEXLO", "VEXLO Tranzo");
    EXPECT_EQ(profile.sectionPath("SaveInfo1"), "Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1");
    EXPECT_EQ(profile.sectionPath(""), "Software\\VEXLO\\VEXLO Tranzo");

    EXPECT_EQ(profile.getInt("SaveInfo1", "SaveAuto", 1), 1u);
    EXPECT_EQ(profile.getString("SaveInfo1", "SaveFolder", "/home/u/Documents/Pinova"), "/home/u/Documents/Pinova");
    EXPECT_EQ(profile.getBinary("QuickSend", "Data"), std::nullopt);

    const std::vector<std::uint8_t> block = {1, 0, 2};
    ASSERT_TRUE(profile.writeInt("SaveInfo1", "SaveAuto", 0));
    // Zero and the empty text count as stored values, so the getters below must return them, not
    // their fallbacks 1 and "fallback".
    ASSERT_TRUE(profile.writeString("SaveInfo1", "SaveFolder", ""));
    ASSERT_TRUE(profile.writeBinary("QuickSend", "Data", block));
    EXPECT_EQ(profile.getInt("SaveInfo1", "SaveAuto", 1), 0u);
    EXPECT_EQ(profile.getString("SaveInfo1", "SaveFolder", "fallback"), "");
    EXPECT_EQ(profile.getBinary("QuickSend", "Data"), block);
}

TEST_F(ProfileTest, ValueOfAnotherTypeGivesTheFallback) {
    Profile profile("VEXLO", "Pinftpd");
    ASSERT_TRUE(profile.writeString("Configuration", "SPECIFY", "1013"));
    ASSERT_TRUE(profile.writeInt("Configuration", "ROOTPATH", 5));
    // The text "1013" is not converted to a number: getInt answers its fallback 1012.
    EXPECT_EQ(profile.getInt("Configuration", "SPECIFY", 1012), 1012u);
    EXPECT_EQ(profile.getString("Configuration", "ROOTPATH", "C:\\"), "C:\\");
    EXPECT_EQ(profile.getBinary("Configuration", "SPECIFY"), std::nullopt);
}

TEST_F(ProfileTest, SharesKeysWithDirectAccessWhateverTheCase) {
    Profile profile("VEXLO", "VEXLO Tranzo");
    ASSERT_TRUE(profile.writeInt("SaveInfo1", "SaveAuto", 0));
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\Vexlo\\VEXLO Tranzo\\SaveInfo1", key), RegStatus::Ok);
    ASSERT_EQ(key.set("SaveNumber", RegValue{std::uint32_t{41}}), RegStatus::Ok);
    EXPECT_EQ(profile.getInt("saveinfo1", "SAVENUMBER", 0), 41u);
    // The literal holds two backslashes in a row, which makes an empty key name between them, so
    // the write reports failure.
    EXPECT_FALSE(profile.writeInt("Bad\\\\Section", "X", 1));
}

}  // namespace
}  // namespace platform
