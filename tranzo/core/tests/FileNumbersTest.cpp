/*
 * Checks that file numbers go on from the last saved file through the SaveNumber registry value,
 * which each mode keeps under its own key. nextFileNumber reads that value and gives the following
 * number without using it up; commitFileNumber then writes the number back. FileNumberStore does
 * the same for a run of files, but writes some numbers ahead and returns the unused ones when it
 * goes out of scope, so the tests close its block before checking the final value. The fixture
 * helpers go straight to the key and so also play another writer.
 */
#include "tranzo/core/FileNumbers.h"

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo {
namespace {

using platform::RegValue;

class FileNumbersTest : public testing::TranzoSandbox {
protected:
    static const char* keyOf(Mode mode) {
        return mode == Mode::Windowed ? "Software\\Vexlo\\VEXLO Tranzo\\SaveInfo1"
                                      : "Software\\Vexlo\\VEXLO Tranzo\\Silent\\SaveInfo";
    }
    // Creates the key if needed. A failed ASSERT leaves only this helper, so the calling test
    // would still run on.
    static void store(Mode mode, const RegValue& value) {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::create(platform::Hive::CurrentUser, keyOf(mode), key), platform::RegStatus::Ok);
        ASSERT_EQ(key.set("SaveNumber", value), platform::RegStatus::Ok);
    }
    // Uses EXPECT because a failing ASSERT returns without a value, which only a void function
    // allows. A missing key or value fails the test.
    static std::uint32_t stored(Mode mode) {
        platform::RegKey key;
        std::uint32_t value = 0;
        EXPECT_EQ(platform::RegKey::open(platform::Hive::CurrentUser, keyOf(mode), platform::Access::Read, key),
                  platform::RegStatus::Ok);
        EXPECT_EQ(key.queryDword("SaveNumber", value), platform::RegStatus::Ok);
        return value;
    }
};

TEST_F(FileNumbersTest, NextNumberFollowsTheStoredOne) {
    struct Case {
        Mode mode;
        std::optional<RegValue> value;
        std::uint32_t next;
    };
    // An absent value works like a stored 0, so the first number is 1. At the 32-bit maximum the
    // modes differ: Windowed skips 0 and goes to 1, while Silent wraps to 0.
    const Case cases[] = {
        {Mode::Windowed, std::nullopt, 1},
        {Mode::Silent, std::nullopt, 1},
        {Mode::Windowed, RegValue{std::uint32_t{41}}, 42},
        {Mode::Silent, RegValue{std::uint32_t{41}}, 42},
        {Mode::Windowed, RegValue{std::uint32_t{4294967295u}}, 1},
        {Mode::Silent, RegValue{std::uint32_t{4294967295u}}, 0},
        // A value of another type counts as none.
        {Mode::Windowed, RegValue{std::string("41")}, 1},
        {Mode::Silent, RegValue{std::vector<std::uint8_t>{41, 0, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\Vexlo");  // absent at first
        // With nullopt the key itself is missing, so the commit below also has to create it.
        if (c.value) store(c.mode, *c.value);
        EXPECT_EQ(nextFileNumber(c.mode), c.next);
        ASSERT_TRUE(commitFileNumber(c.mode, c.next));
        EXPECT_EQ(stored(c.mode), c.next) << "the stored value is the number of the last file";
    }
}

TEST_F(FileNumbersTest, WindowedAndSilentCountApart) {
    ASSERT_TRUE(commitFileNumber(Mode::Silent, nextFileNumber(Mode::Silent)));
    ASSERT_TRUE(commitFileNumber(Mode::Silent, nextFileNumber(Mode::Silent)));
    // Two silent commits stored 1 and then 2, so 3 follows, while the windowed key was never
    // written.
    EXPECT_EQ(nextFileNumber(Mode::Silent), 3u);
    EXPECT_EQ(nextFileNumber(Mode::Windowed), 1u);
}

// A run's store keeps its key and reads it again only once the numbers it stored ahead are
// used up: what others store or remove meanwhile is seen then.
TEST_F(FileNumbersTest, ARunSeesNumbersStoredMeanwhileAndAKeyRemovedMeanwhileAtItsNextStore) {
    {
        FileNumberStore numbers(Mode::Silent, 4);
        EXPECT_EQ(numbers.next(), 1u);
        ASSERT_TRUE(numbers.commit(1));  // stores 4
        store(Mode::Silent, RegValue{std::uint32_t{41}});
        for (std::uint32_t own : {2u, 3u, 4u}) {
            ASSERT_EQ(numbers.next(), own) << "the numbers stored ahead are the run's own";
            ASSERT_TRUE(numbers.commit(own));
        }
        EXPECT_EQ(stored(Mode::Silent), 41u) << "nothing stored within the numbers ahead";
        // The four numbers stored ahead are used up, so the key is read again and 41 leads to 42
        // rather than 5.
        EXPECT_EQ(numbers.next(), 42u);
        ASSERT_TRUE(numbers.commit(42));
        EXPECT_GE(stored(Mode::Silent), 42u);

        ASSERT_EQ(platform::RegKey::remove(platform::Hive::CurrentUser, keyOf(Mode::Silent)), platform::RegStatus::Ok);
        // Committing 42 stored 45, which leaves these three usable although the key is gone.
        for (std::uint32_t own : {43u, 44u, 45u}) {
            ASSERT_EQ(numbers.next(), own);
            ASSERT_TRUE(numbers.commit(own));
        }
        // Without a key the count starts over, and the commit has to create the key again.
        EXPECT_EQ(numbers.next(), 1u);
        ASSERT_TRUE(numbers.commit(1));
    }
    EXPECT_EQ(stored(Mode::Silent), 1u);
}

// Numbers are stored a few ahead: whenever the run could be killed, the stored value covers
// every number used, and the run gives back the rest at its end, unless another stored since.
TEST_F(FileNumbersTest, ARunStoresAheadOfEveryNumberItUsesAndGivesBackTheRest) {
    std::uint32_t used = 0;
    {
        FileNumberStore numbers(Mode::Silent);
        for (int file = 0; file < 30; ++file) {
            ASSERT_EQ(numbers.next(), used + 1);
            // Files 6, 13, 20 and 27 skip two numbers each, so 30 files end at 26 + 4 * 3 = 38.
            used += file % 7 == 6 ? 3 : 1;  // now and then the name is taken: a later number
            ASSERT_TRUE(numbers.commit(used));
            EXPECT_GE(stored(Mode::Silent), used) << "a killed run leaves no number to be used again";
        }
        ASSERT_TRUE(numbers.commit(used));  // a sidecar stores its file's number again
    }
    EXPECT_EQ(stored(Mode::Silent), used);

    {
        FileNumberStore numbers(Mode::Silent);
        EXPECT_EQ(numbers.next(), used + 1);
        ASSERT_TRUE(numbers.commit(used + 1));
        // Replaces the number stored ahead, so the store finds a foreign value when the block ends
        // and must leave it alone.
        store(Mode::Silent, RegValue{std::uint32_t{100}});
    }
    EXPECT_EQ(stored(Mode::Silent), 100u) << "not given back over another's number";

    {
        FileNumberStore numbers(Mode::Silent);
        store(Mode::Silent, RegValue{std::uint32_t{4294967290u}});
        // The store was built before this value was written, yet its first number follows it. The
        // sequence then crosses the 32-bit limit through 0, as Silent does above.
        for (std::uint32_t expected : {4294967291u, 4294967292u, 4294967293u, 4294967294u, 4294967295u, 0u, 1u}) {
            ASSERT_EQ(numbers.next(), expected);
            ASSERT_TRUE(numbers.commit(expected));
        }
    }
    EXPECT_EQ(stored(Mode::Silent), 1u);
}

}  // namespace
}  // namespace tranzo
