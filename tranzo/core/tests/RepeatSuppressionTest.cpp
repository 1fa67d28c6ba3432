/*
 * Checks how the comparing date of a camera and card is stored in the registry and passed to and
 * from the camera around a transfer. writeComparingDate and readComparingDate are tested against
 * each other and against the raw registry value. checkRepeatedBefore takes the stored date to the
 * scripted camera and fills a RepeatCheck; checkRepeatedAfter takes such a record after the
 * transfer and decides whether the camera's date replaces the stored one. The mode, the camera
 * name and the card name together select the stored date.
 */
#include "tranzo/core/RepeatSuppression.h"

#include <gtest/gtest.h>

#include "camlink/fake/FakeCamLink.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo {
namespace {

using camlink::ComparingDate;

ComparingDate date(int y, int mo, int d, int h, int mi, int s) {
    ComparingDate c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    return c;
}

class RepeatSuppressionTest : public testing::TranzoSandbox {
protected:
    // Tests that need a connected camera call this first, because checkRepeatedBefore answers
    // kNotConnected for kNoHandle.
    camlink::CamHandle open() {
        camlink::CamHandle handle = camlink::kNoHandle;
        std::uint16_t port = 1;
        std::uint16_t fixed[2] = {7, 1};
        std::uint32_t kind = 0x01000009, r1 = 0, r2 = 0;
        camera.DcxtpOpenCommPort(&handle, &port, fixed, &kind, &r1, &r2);
        return handle;
    }
    // Reads the registry directly instead of through readComparingDate, so the layout itself is
    // tested: the camera is a subkey of `key`, the card is the value name. A camera without a key
    // gives "".
    static std::string stored(std::string_view key, const char* camera, const char* card) {
        platform::RegKey k;
        std::string text;
        if (platform::RegKey::open(platform::Hive::CurrentUser, std::string(key) + "\\" + camera,
                                   platform::Access::Read, k) != platform::RegStatus::Ok)
            return "";
        (void)k.queryString(card, text);
        return text;
    }
    camlink::fake::FakeCamLink camera;
};

TEST(ComparingDateText, IsFourteenDigits) {
    EXPECT_EQ(comparingDateText(date(2024, 1, 2, 3, 4, 5)), "20240102030405");
    // Zero fields are padded too: four digits for the year and two for each of the other five make
    // fourteen.
    EXPECT_EQ(comparingDateText(ComparingDate{}), "00000000000000");
}

TEST_F(RepeatSuppressionTest, StoresPerModeCameraAndCard) {
    const ComparingDate d = date(2024, 5, 6, 7, 8, 9);
    ASSERT_TRUE(writeComparingDate(Mode::Silent, "CAM A", "CARD 1", d));
    // Differs from the first record in both mode and camera, so the lookups below that mix the two
    // records must find nothing.
    ASSERT_TRUE(writeComparingDate(Mode::Windowed, "CAM B", "CARD 1", date(2020, 1, 1, 0, 0, 0)));
    EXPECT_EQ(stored("Software\\Vexlo\\VEXLO Tranzo\\Silent\\Duplicate", "CAM A", "CARD 1"), "20240506070809");

    ComparingDate back{};
    ASSERT_TRUE(readComparingDate(Mode::Silent, "CAM A", "CARD 1", back));
    EXPECT_EQ(comparingDateText(back), "20240506070809");
    // The stored text holds the fourteen digits and nothing for the reserved fields, so they must
    // be zero after reading.
    EXPECT_EQ(back.reserved[0] + back.reserved[1] + back.reserved[2], 0);
    EXPECT_FALSE(readComparingDate(Mode::Windowed, "CAM A", "CARD 1", back));  // the other mode's key
    EXPECT_FALSE(readComparingDate(Mode::Silent, "CAM B", "CARD 1", back));    // the same card, other camera
    EXPECT_FALSE(readComparingDate(Mode::Silent, "", "CARD 1", back));
    EXPECT_FALSE(readComparingDate(Mode::Silent, "CAM A", "", back));

    // A zero date is not stored, and that is no failure.
    EXPECT_TRUE(writeComparingDate(Mode::Silent, "CAM C", "CARD 1", ComparingDate{}));
    EXPECT_FALSE(readComparingDate(Mode::Silent, "CAM C", "CARD 1", back));
}

TEST_F(RepeatSuppressionTest, WantedModeByMode) {
    SaveSettings s;
    s.duplicateRead = 1;
    s.autoCreate = 1;
    s.autoCreateType = 1;
    EXPECT_EQ(wantedOverlapMode(Mode::Windowed, s), 1);
    s.autoCreateType = 0;  // one new folder per save: off whatever the setting says
    EXPECT_EQ(wantedOverlapMode(Mode::Windowed, s), 0);
    // The folder setting that switches suppression off for the window leaves it on for a silent
    // run.
    EXPECT_EQ(wantedOverlapMode(Mode::Silent, s), 1);
    s.duplicateRead = 0;
    // With the folder type back at 1, duplicateRead alone accounts for the 0.
    s.autoCreateType = 1;
    EXPECT_EQ(wantedOverlapMode(Mode::Windowed, s), 0);
}

TEST_F(RepeatSuppressionTest, BeforeHandsTheStoredDateToTheCamera) {
    const camlink::CamHandle handle = open();
    RepeatCheck check;
    // Never seen: all zero.
    ASSERT_EQ(checkRepeatedBefore(Mode::Windowed, camera, handle, 1, check), kSuccess);
    EXPECT_EQ(check.cameraId, "PINOVA FAKE");
    EXPECT_EQ(check.cardId, "FAKECARD01");
    EXPECT_EQ(camera.overlapMode(), 1);
    EXPECT_EQ(comparingDateText(camera.comparingDateSet()), "00000000000000");

    ASSERT_TRUE(writeComparingDate(Mode::Windowed, "PINOVA FAKE", "FAKECARD01", date(2024, 2, 3, 4, 5, 6)));
    // The wanted mode and the date are independent: with mode 0 the camera is still given the
    // stored date.
    ASSERT_EQ(checkRepeatedBefore(Mode::Windowed, camera, handle, 0, check), kSuccess);
    EXPECT_EQ(camera.overlapMode(), 0);
    EXPECT_EQ(comparingDateText(camera.comparingDateSet()), "20240203040506");
    EXPECT_EQ(comparingDateText(check.stored), "20240203040506");

    EXPECT_EQ(checkRepeatedBefore(Mode::Windowed, camera, camlink::kNoHandle, 1, check), kNotConnected);
}

TEST_F(RepeatSuppressionTest, AfterStoresOnlyANewerNonZeroDate) {
    struct Case {
        ComparingDate used;
        ComparingDate camera;
        std::string expected;
    };
    const Case cases[] = {
        {ComparingDate{}, date(2024, 1, 1, 0, 0, 0), "20240101000000"},
        {date(2024, 1, 1, 0, 0, 0), date(2024, 1, 1, 0, 0, 1), "20240101000001"},
        {date(2024, 1, 1, 0, 0, 0), date(2024, 1, 1, 0, 0, 0), "19990101000000"},  // equal: unchanged
        {date(2024, 1, 1, 0, 0, 0), date(2023, 1, 1, 0, 0, 0), "19990101000000"},  // older: unchanged
        {ComparingDate{}, ComparingDate{}, "19990101000000"},                      // zero: unchanged
    };
    const camlink::CamHandle handle = open();
    for (const Case& c : cases) {
        // The 1999 seed equals no date in the table, so finding it afterwards proves that nothing
        // was written.
        ASSERT_TRUE(writeComparingDate(Mode::Silent, "PINOVA FAKE", "FAKECARD01", date(1999, 1, 1, 0, 0, 0)));
        // The camera's date is measured against the date in the check, not against the registry.
        // In the fourth case 2023 is newer than the stored 1999 but older than the 2024 in the
        // check, so 1999 stays.
        const RepeatCheck check{"PINOVA FAKE", "FAKECARD01", c.used};
        camera.setCameraComparingDate(c.camera);
        ASSERT_EQ(checkRepeatedAfter(Mode::Silent, camera, handle, check), kSuccess);
        EXPECT_EQ(stored("Software\\Vexlo\\VEXLO Tranzo\\Silent\\Duplicate", "PINOVA FAKE", "FAKECARD01"), c.expected)
            << comparingDateText(c.used) << " " << comparingDateText(c.camera);
    }
}

}  // namespace
}  // namespace tranzo
