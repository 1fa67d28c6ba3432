/*
 * Compares the string table with the names the code uses itself. Strings that serve as names must
 * be equal in English and Japanese, because a translated key or section would no longer match
 * stored data. The keys gathered from the record types must then be exactly those in the table.
 */
#include <gtest/gtest.h>

#include "pinovasetting/core/Records.h"
#include "pinovasetting/core/SettingFile.h"
#include "platform/resources/Resources.h"

namespace pinovasetting {
namespace {

// Ids of the strings that are names, not words: keys, sections, files, the title.
constexpr unsigned kNameIds[] = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22,
                                 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                                 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 72,
                                 73, 74, 75, 76, 77, 78, 240, 241, 242, 243, 244, 245, 246, 247};

TEST(Resources, NamesAreTheSameInEveryLanguageAndTheCodesOwn) {
    platform::Resources en(platform::programResourceBundle(), "en"), ja(platform::programResourceBundle(), "ja");
    // If the Japanese table were not the one in use, the comparisons below would prove nothing.
    ASSERT_EQ(ja.language(), "ja");
    for (unsigned id : kNameIds) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(en.string(id).empty());
        EXPECT_EQ(en.string(id), ja.string(id));
    }
    // An ordinary button text does differ, so the two tables are really distinct.
    EXPECT_NE(en.string(211), ja.string(211));

    // The keys the line format uses are the string table's.
    std::vector<std::string> keys;
    auto collect = [&](const auto& record) { forEachField(record, [&](const char* key, const auto&) { keys.push_back(key); }); };
    collect(CDialupSetup{}), collect(CWLanSetup{}), collect(CNetworkSetup{}), collect(CFtpSendSetup{});
    collect(CMailSetup{}), collect(CAddressSetup{}), collect(CQuickSendSetup{});
    std::vector<std::string> table;
    // The ids from 13 to 78, without 72 to 74, are the line keys.
    for (unsigned id : kNameIds)
        if (id >= 13 && id <= 78 && id != 72 && id != 73 && id != 74) table.emplace_back(en.string(id));
    // Field order and id order need not agree, so both lists are sorted; a missing, extra or
    // doubled key still shows.
    std::sort(keys.begin(), keys.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(keys, table);

    EXPECT_EQ(en.string(2), kRegistryRoot);
    EXPECT_EQ(en.string(12), kDataEntry);
    EXPECT_EQ(en.string(5), sectionOf<CDialupSetup>());
    EXPECT_EQ(en.string(11), sectionOf<CQuickSendSetup>());
}

}  // namespace
}  // namespace pinovasetting
