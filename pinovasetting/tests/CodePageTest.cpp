/*
 * Checks how text is measured, refused and cut in the code page of a language, counting code-page
 * bytes and not UTF-8 bytes.
 */
#include "pinovasetting/core/CodePage.h"

#include <gtest/gtest.h>

namespace pinovasetting {
namespace {

TEST(CodePage, BytesOfTheLanguagesCodePage) {
    CodePage en = CodePage::forLanguage("en"), ja = CodePage::forLanguage("ja");
    EXPECT_EQ(ja.byteLength("ｶﾅ"), 2u);          // half-width kana: one byte each
    EXPECT_EQ(ja.byteLength("かなカナ漢字"), 12u);
    EXPECT_EQ(ja.byteLength("～"), 2u);            // in Windows-31J, not in plain Shift_JIS
    EXPECT_FALSE(en.byteLength("かな"));
    EXPECT_EQ(en.byteLength("Café €"), 6u);
    EXPECT_FALSE(ja.byteLength("\xff"));           // not UTF-8
    EXPECT_FALSE(ja.canHold("😀"));
}

TEST(CodePage, CutsNeverSplitACharacter) {
    CodePage ja = CodePage::forLanguage("ja");
    // Each kana takes two bytes, so a limit of 5 has room for two of them and the fifth byte stays
    // unused.
    EXPECT_EQ(ja.cutToLimit("あいう", 5), "あい");
    EXPECT_EQ(ja.cutToLimit("aあ", 2), "a");
    EXPECT_EQ(ja.cutToLimit("abc", 64), "abc");
    // The cut also ends at the first character the code page lacks, although the limit is not
    // reached.
    EXPECT_EQ(CodePage::forLanguage("en").cutToLimit("abかd", 10), "ab");
}

}  // namespace
}  // namespace pinovasetting
