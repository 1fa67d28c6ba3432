// The language rule as a table: which variable wins, and which table serves its value.
#include <gtest/gtest.h>

#include "platform/resources/Language.h"

namespace platform {
namespace {

constexpr std::string_view tranzoLike[] = {"de", "en", "es", "es_MX", "fr", "ja", "zh_CN", "zh_TW"};

TEST(ResourcesLanguage, ChoosesByVariablesAndTags) {
    struct Case {
        LocaleVariables variables;  // VEXLO_LANG, LC_ALL, LC_MESSAGES, LANG
        std::string_view expected;
    };
    const Case cases[] = {
        {{"", "", "", ""}, "en"},
        {{"", "", "", "de_DE.UTF-8"}, "de"},
        {{"", "", "", "de_DE@euro"}, "de"},
        {{"", "", "", "ja_JP.eucJP"}, "ja"},
        {{"", "", "", "zh_TW.UTF-8"}, "zh_TW"},
        {{"", "", "", "zh_CN"}, "zh_CN"},
        {{"", "", "", "zh_HK.UTF-8"}, "zh_TW"},  // traditional script, as in Taiwan
        {{"", "", "", "zh_MO"}, "zh_TW"},
        {{"", "", "", "zh_SG.UTF-8"}, "zh_CN"},   // simplified script, as on the mainland
        {{"", "", "", "zh"}, "en"},               // no table for plain zh
        {{"", "", "", "es_MX.UTF-8"}, "es_MX"},
        {{"", "", "", "es_AR.UTF-8"}, "es"},
        {{"", "", "", "ko_KR.UTF-8"}, "en"},
        {{"", "", "", "C"}, "en"},
        {{"", "", "", "C.UTF-8"}, "en"},
        {{"", "", "", "POSIX"}, "en"},
        {{"", "", "ja_JP.UTF-8", "de_DE.UTF-8"}, "ja"},       // LC_MESSAGES before LANG
        {{"", "fr_FR.UTF-8", "ja_JP.UTF-8", "de_DE"}, "fr"},  // LC_ALL before both
        {{"", "it_IT.UTF-8", "ja_JP.UTF-8", "de_DE"}, "en"},  // the first set one decides alone
        {{"", "", "", "de_DE"}, "de"},                        // empty variables count as unset
        {{"ja", "de_DE.UTF-8", "", ""}, "ja"},                // VEXLO_LANG forces
        {{"zh-tw", "", "", "de_DE"}, "zh_TW"},                // any case, '-' or '_'
        {{"xx", "", "", "de_DE.UTF-8"}, "en"},                // forced but unserved: English
        {{"C", "", "", "de_DE.UTF-8"}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "VEXLO_LANG=" << c.variables.vexloLang << " LC_ALL=" << c.variables.lcAll
                     << " LC_MESSAGES=" << c.variables.lcMessages << " LANG=" << c.variables.lang);
        EXPECT_EQ(chooseLanguage(c.variables, tranzoLike, "en"), c.expected);
    }
}

TEST(ResourcesLanguage, ProgramWithoutEnglishFallsBackToItsOwnLanguage) {
    constexpr std::string_view japaneseOnly[] = {"ja"};
    EXPECT_EQ(chooseLanguage({"", "", "", "C"}, japaneseOnly, "ja"), "ja");
    EXPECT_EQ(chooseLanguage({"", "", "", "de_DE.UTF-8"}, japaneseOnly, "ja"), "ja");
}

TEST(ResourcesLanguage, ReadsTheProcessEnvironment) {
    ::setenv("VEXLO_LANG", "", 1);
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    const LocaleVariables variables = localeVariables();
    EXPECT_EQ(variables.lcMessages, "ja_JP.UTF-8");
    EXPECT_EQ(variables.lang, "de_DE.UTF-8");
    EXPECT_EQ(effectiveLocale(variables), "ja_JP.UTF-8");
}

}  // namespace
}  // namespace platform
