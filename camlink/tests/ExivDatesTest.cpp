// What reaches exiv2's reader, and what its texts give: a reader that records what it was
// handed stands in for the plugin.
#include <gtest/gtest.h>

#include "camlink/Dates.h"
#include "camlink/ExivDates.h"
#include "camlink/tests/TestFiles.h"

namespace camlink {
namespace {

using test::Bytes;
using test::withHead;

// The reader and its loaders are free functions without a parameter for state, so they share these
// variables with the tests.
int loads = 0;               // how often the reader was asked for
std::size_t handedBytes = 0; // how many bytes it was handed, at the last read
ExivDateTexts answer;

ExivDateTexts recordedTexts(std::span<const std::uint8_t> bytes) {
    handedBytes = bytes.size();
    return answer;
}
const ExivReader recordingReader{recordedTexts};
// Hands out the reader and counts the request, which shows whether exivDate wanted a reader at
// all.
const ExivReader* recording() {
    ++loads;
    return &recordingReader;
}
// Plays a loader that finds no reader; the request is still counted.
const ExivReader* none() {
    ++loads;
    return nullptr;
}

class ExivDates : public ::testing::Test {
protected:
    void SetUp() override {
        // Both texts are valid dates by default, so any input that reaches the reader yields a
        // date.
        loads = 0;
        handedBytes = 0;
        answer = {"2023:07:14 09:30:05", "2020:01:02 03:04:05"};
    }
};

TEST_F(ExivDates, OnlyExivsContainersLoadTheReader) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes inside the heads, where a plain C string would end at the
    // first one. The heads are split after \x18 because the f of ftyp would otherwise be read as
    // another hex digit.
    const struct {
        const char* what;
        Bytes bytes;
        bool asked;
    } cases[] = {
        {"HEIC", withHead("\0\0\0\x18" "ftypheic"sv), true},
        {"CR3", withHead("\0\0\0\x18" "ftypcrx "sv), true},
        {"PNG", withHead("\x89PNG\r\n\x1A\n"sv), true},
        {"WebP", withHead("RIFF\0\0\0\0WEBPVP8 "sv), true},
        {"ORF", withHead("IIRO\x08\0\0\0"sv), true},
        {"RAF", withHead("FUJIFILMCCD-RAW "sv), true},
        {"JPEG", test::jpeg(), false},
        {"TIFF", test::tiffBlock(false, {}, {}), false},
        {"MP4", test::isoMovie("isom", 0), false},
        {"AVI", test::avi(), false},
        {"WAVE", test::wave(), false},
        {"unknown", withHead("hello"), false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        // Reset for each case, so the count below is 0 or 1 for that input alone.
        loads = 0;
        const std::optional<XifDateTime> date = exivDate(c.bytes, recording);
        EXPECT_EQ(loads, c.asked ? 1 : 0) << c.what;
        EXPECT_EQ(date.has_value(), c.asked) << c.what;
    }
}

TEST_F(ExivDates, TheReaderSeesNoMoreThanTheCap) {
    // Longer than the cap by design, so the reader must get exactly kExivByteCap bytes. The second
    // call shows that shorter input is handed over whole.
    const Bytes big = withHead("\x89PNG\r\n\x1A\n", kExivByteCap + 4096);
    ASSERT_TRUE(exivDate(big, recording));
    EXPECT_EQ(handedBytes, kExivByteCap);
    ASSERT_TRUE(exivDate(std::span(big).first(1000), recording));
    EXPECT_EQ(handedBytes, 1000u);
}

TEST_F(ExivDates, TheOriginalDateElseDateTimeElseNone) {
    // An original text that is empty or does not parse gives way to the second text. A zero date
    // counts as no date, so with nothing behind it the result is none.
    const struct {
        ExivDateTexts texts;
        std::optional<std::string> date;
    } cases[] = {
        {{"2023:07:14 09:30:05", "2020:01:02 03:04:05"}, "2023:07:14 09:30:05"},
        {{"", "2020:01:02 03:04:05"}, "2020:01:02 03:04:05"},
        {{"not a date", "2020:01:02 03:04:05"}, "2020:01:02 03:04:05"},
        {{"0000:00:00 00:00:00", ""}, std::nullopt},
        {{"", ""}, std::nullopt},
    };
    const Bytes png = withHead("\x89PNG\r\n\x1A\n");
    for (const auto& c : cases) {
        // Replaces the default answer from SetUp, so the same PNG head gives a different result in
        // each case.
        answer = c.texts;
        const std::optional<XifDateTime> date = exivDate(png, recording);
        EXPECT_EQ(date ? std::optional(dateText(*date)) : std::nullopt, c.date) << c.texts.original;
    }
}

TEST_F(ExivDates, WithoutAReaderThereIsNoDate) {
    EXPECT_FALSE(exivDate(withHead("\x89PNG\r\n\x1A\n"), none));
    // The count proves that the loader was asked, once, and that its null pointer is what led to
    // no date.
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace camlink
