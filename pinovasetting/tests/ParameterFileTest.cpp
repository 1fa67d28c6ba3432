#include "pinovasetting/core/ParameterFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "pinovasetting/core/LineFormat.h"
#include "pinovasetting/core/Messages.h"
#include "pinovasetting/core/Output.h"
#include "pinovasetting/core/Scramble.h"
#include "platform/testing/TestFiles.h"

namespace pinovasetting {
namespace {

using platform::testing::ScratchFolder;

// tm_year counts from 1900 and tm_mon from 0, so month 6 is July and the time line reads
// "2003.07.02 07:05:03".
std::tm stamp() {
    std::tm t{};
    t.tm_year = 2003 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 2;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

template <typename Record>
std::string lines(const Record& record) {
    std::string out;
    writeRecord(out, record);
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Takes its argument by value because ScrambleBuffer works in place; applied to scrambled bytes it
// restores the text.
std::string unscrambled(std::string bytes) {
    ScrambleBuffer({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    return bytes;
}

AllSetups sample() {
    AllSetups s;
    s.dialup = {{"Home", "0123", 0, "", "me", "", {}, {}}};
    s.wlan.resize(1);
    s.wlan[0].name = "Air";
    s.network.resize(1);
    s.network[0].name = "Net";
    s.ftpSend = {{"Up", "ftp", "u", "p=w", "/", 0}};
    s.mail = {{"Post", "smtp", "", "", "", "", "", ""}};
    s.address = {{"Boss", "boss@example"}};
    // The second field picks the connection list (1 wireless LAN, 0 dial-up) and the fifth the
    // send list (1 mail, 0 FTP). Setups are found by name, so the names here must match those
    // above, except where a miss is intended.
    s.quickSend = {
        {"Office", 1, "Air", "Net", 1, "Post", "Boss"},      // wireless LAN, mail with address
        {"Road", 0, "Home", "", 0, "Up", "Boss"},            // FTP: no address record
        {"Gone", 0, "Nobody", "Nothing", 1, "", "Boss"},     // missing names skipped; address still follows
        {"Again", 1, "Air", "Net", -1, "Post", ""},          // the same setups written once more
    };
    return s;
}

TEST(ParameterFile, WholeFileWithSeveralEntries) {
    AllSetups s = sample();
    std::string expected = "2003.07.02 07:05:03\r\n";
    expected += "//**01 Office\r\n" + lines(s.wlan[0]) + lines(s.network[0]) + lines(s.mail[0]) + lines(s.address[0]);
    expected += "//**01 Road\r\n" + lines(s.dialup[0]) + lines(s.ftpSend[0]);
    expected += "//**01 Gone\r\n" + lines(s.address[0]);
    // The send type -1 selects neither mail nor FTP, so "Post" is not written although it exists.
    expected += "//**01 Again\r\n" + lines(s.wlan[0]) + lines(s.network[0]);
    EXPECT_EQ(parameterText(s, stamp()), expected);
    // Without quick-send entries just the time line remains.
    EXPECT_EQ(parameterText(AllSetups{}, stamp()), "2003.07.02 07:05:03\r\n");

    auto bytes = parameterFileBytes(s, CodePage::forLanguage("en"), stamp());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(unscrambled(std::string(bytes->begin(), bytes->end())), expected);
}

TEST(ParameterFile, CodePageOfTheLanguage) {
    AllSetups s;
    s.address = {{"Kana", "かな@example"}};
    s.quickSend = {{"Office", 0, "", "", 1, "", "Kana"}};
    auto ja = parameterFileBytes(s, CodePage::forLanguage("ja"), stamp());
    ASSERT_TRUE(ja);
    std::string text = unscrambled(std::string(ja->begin(), ja->end()));
    // The four bytes are the two kana in Windows-31J, two bytes each.
    EXPECT_NE(text.find("ADDRESS_EMAIL=\x82\xa9\x82\xc8@example\r\n"), std::string::npos);
    EXPECT_FALSE(parameterFileBytes(s, CodePage::forLanguage("en"), stamp()));  // never substituted

    s.address[0].email = "x";
    s.quickSend[0].name = "Café";
    auto en = parameterFileBytes(s, CodePage::forLanguage("en"), stamp());
    ASSERT_TRUE(en);
    EXPECT_NE(unscrambled(std::string(en->begin(), en->end())).find("//**01 Caf\xe9\r\n"), std::string::npos);
}

// A text the language's code page cannot hold is named by its entry and field.
TEST(ParameterFile, TheTextThatCannotBeWrittenIsNamed) {
    struct Case {
        const char* name;
        std::function<void(AllSetups&)> change;
        const char* language;
        std::optional<std::pair<std::string, std::string>> found;
    };
    const Case cases[] = {
        {"all writable", [](AllSetups&) {}, "en", std::nullopt},
        {"entry name", [](AllSetups& s) { s.quickSend[1].name = "事務所"; }, "en", {{"事務所", ""}}},
        {"a setup's field", [](AllSetups& s) { s.dialup[0].login = "日本"; }, "en", {{"Road", "PPP_LOGIN"}}},
        {"the same in Japanese", [](AllSetups& s) { s.dialup[0].login = "日本"; }, "ja", std::nullopt},
        {"a setup no entry uses", [](AllSetups& s) { s.dialup.push_back({"Spare", "日本"}); }, "en", std::nullopt},
    };
    for (const Case& c : cases) {
        AllSetups setups = sample();
        c.change(setups);
        const std::optional<UnwritableText> found = findUnwritableText(setups, CodePage::forLanguage(c.language));
        EXPECT_EQ(found ? std::optional(std::pair(found->entry, found->field)) : std::nullopt, c.found) << c.name;
    }
    const auto text = [](unsigned id) -> std::string {
        if (id == msg::UnwritableText) return "%s|%s|%s";
        return id == msg::LanguageName ? "English" : id == msg::EntryNameField ? "name" : "?";
    };
    EXPECT_EQ(unwritableMessage({"Road", "PPP_LOGIN"}, text), "Road|PPP_LOGIN|English");
    EXPECT_EQ(unwritableMessage({"事務所", ""}, text), "事務所|name|English");
}

TEST(ParameterFile, SavedPrivatelyInPlaceAndLeftAsItWasOnFailure) {
    ScratchFolder folder;
    // Trailing slashes are dropped before the file name is added, while a lone "/" still gives a
    // path in the root.
    std::string path = parameterPathIn(folder.path() + "//");
    EXPECT_EQ(path, folder.path() + "/SYSTEM.PRM");
    EXPECT_EQ(parameterPathIn("/"), "/SYSTEM.PRM");

    std::ofstream(path) << "old";
    // 65 is the answer for a saved file and 64 for a failed one. The old file was created with
    // ordinary permissions, so the 0600 below shows that replacing it does not keep them.
    EXPECT_EQ(saveParameterFile(path, sample(), CodePage::forLanguage("en")), 65u);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Skips the 21 characters of the time line, which here holds the current time; the entry line
    // is 15 characters with its CR LF.
    EXPECT_EQ(unscrambled(readFile(path)).substr(21, 15), "//**01 Office\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    std::string before = readFile(path);
    AllSetups bad = sample();
    bad.quickSend[0].name = "日本";  // not in Windows-1252
    EXPECT_EQ(saveParameterFile(path, bad, CodePage::forLanguage("en")), 64u);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(saveParameterFile(folder / "missing/SYSTEM.PRM", sample(), CodePage::forLanguage("en")), 64u);
    // Still one entry: neither failure left a temporary file, and the missing folder was not
    // created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace pinovasetting
