/*
 * Checks how a tree of keys becomes REGEDIT4 text and how such text becomes a tree again, all in
 * memory. Trees come from createKey and setValue or, through the helper parsed, from text; the
 * tests then compare whole trees or the exact text. hiveText and parseHiveText have to undo each
 * other, and both are given the root's name because every section line begins with it. The parser
 * accepts looser text than the writer produces, but refuses anything it cannot represent and names
 * the line.
 */
#include "platform/registry/HiveText.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform {
namespace {

constexpr std::string_view user = "HKEY_CURRENT_USER";

RegValue bytes(std::initializer_list<std::uint8_t> list) { return RegValue{std::vector<std::uint8_t>(list)}; }

KeyNode parsed(std::string_view text) {
    KeyNode root;
    TextError error;
    // A refused text fails the test with its line and reason, but the caller still gets whatever
    // root holds by then.
    EXPECT_TRUE(parseHiveText(text, user, root, error)) << "line " << error.line << ": " << error.reason;
    return root;
}

TEST(HiveText, WritesRegedit4Sections) {
    KeyNode root;
    bool created = false;
    KeyNode& vexlo = createKey(root, {"Software", "VEXLO"}, created);
    vexlo.setValue("", RegValue{std::string("default")});
    vexlo.setValue("Path", RegValue{std::string(R"(C:\Pinova "A")")});
    vexlo.setValue("SaveNumber", RegValue{std::uint32_t{12}});
    vexlo.setValue("Block", bytes({0x01, 0x02, 0xff}));
    // A quoted string has to stay on one line, so text with a line break is written as hex(1), its
    // bytes followed by a closing zero: 61,0a,62,00.
    vexlo.setValue("Lines", RegValue{std::string("a\nb")});
    createKey(vexlo, {"Empty"}, created);

    // Software holds nothing but VEXLO: its section would only repeat its name.
    EXPECT_EQ(hiveText(root, user),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software\\VEXLO]\n"
              "@=\"default\"\n"
              "\"Path\"=\"C:\\\\Pinova \\\"A\\\"\"\n"
              "\"SaveNumber\"=dword:0000000c\n"
              "\"Block\"=hex:01,02,ff\n"
              "\"Lines\"=hex(1):61,0a,62,00\n\n"
              "[HKEY_CURRENT_USER\\Software\\VEXLO\\Empty]\n\n");
}

TEST(HiveText, RoundTripsNamesValuesAndOrder) {
    // At three characters a byte this block takes about 600, so it has to be split over several
    // lines to pass the width check below.
    std::vector<std::uint8_t> long_block(200);
    for (std::size_t i = 0; i < long_block.size(); ++i) long_block[i] = static_cast<std::uint8_t>(i);
    // Each entry strains the quoting in its own way. The value named "@" must stay apart from the
    // default value, whose name is empty and which is written as a bare @. The explicit length 3
    // keeps the NUL inside its string.
    const std::vector<NamedValue> values = {
        {"quotes", RegValue{std::string(R"(say "hi")")}},
        {"backslashes", RegValue{std::string(R"(C:\Pinova\)")}},
        {"non-ASCII", RegValue{std::string("写真 Größe")}},
        {"empty", RegValue{std::string()}},
        {"line breaks", RegValue{std::string("one\r\ntwo")}},
        {"NUL inside", RegValue{std::string("a\0b", 3)}},
        {"not UTF-8", RegValue{std::string("\xff\xfe\xc3")}},
        {"", RegValue{std::string("the default value")}},
        {R"(we"ird\name)", RegValue{std::uint32_t{0}}},
        {"@", RegValue{std::uint32_t{0xffffffff}}},
        {"empty block", RegValue{std::vector<std::uint8_t>()}},
        {"long block", RegValue{long_block}},
        {"Größe", RegValue{std::uint32_t{7}}},
    };
    KeyNode root;
    bool created = false;
    KeyNode& key = createKey(root, {"Software", "VEXLO", "Tranzo"}, created);
    for (const NamedValue& named : values) key.setValue(named.name, named.value);
    createKey(root, {"Software", "b-empty", "inner"}, created);
    createKey(root, {"Software", "A-empty"}, created);

    const std::string text = hiveText(root, user);
    const KeyNode back = parsed(text);
    EXPECT_EQ(back, root);
    // Writing the tree read back must give the same text again, so nothing shifts from one save to
    // the next.
    EXPECT_EQ(hiveText(back, user), text);

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(HiveText, ReadsHandMadeFiles) {
    // Tolerated here are a byte order mark, CRLF line ends, a comment, indentation, the root in
    // lower case, dwords and bytes with fewer digits, and a hex list continued after a backslash.
    const KeyNode root = parsed(
        "\xEF\xBB\xBFREGEDIT4\r\n"
        "\r\n"
        "; written by hand\r\n"
        "[hkey_current_user\\Software\\VEXLO\\Tranzo]\r\n"
        "\"Number\"=dword:C\r\n"
        "  \"Block\"=hex:0A,b,\\\r\n"
        "    ff  \r\n"
        "[HKEY_CURRENT_USER\\software\\vexlo\\TRANZO]\r\n"
        "\"NUMBER\"=dword:0000000d\r\n");
    // A key or value named twice, in any letter case, keeps its first spelling and its last value.
    ASSERT_EQ(root.subKeys.size(), 1u);
    ASSERT_EQ(root.subKeys[0].subKeys.size(), 1u);
    ASSERT_EQ(root.subKeys[0].subKeys[0].subKeys.size(), 1u);
    const KeyNode* key = findKey(root, {"Software", "VEXLO", "Tranzo"});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->name, "Tranzo");
    ASSERT_EQ(key->values.size(), 2u);
    // Number was first 12 (dword:C) and then 13 from the second section; it keeps its place ahead
    // of Block.
    EXPECT_EQ(key->values[0], (NamedValue{"Number", RegValue{std::uint32_t{13}}}));
    EXPECT_EQ(key->values[1], (NamedValue{"Block", bytes({0x0a, 0x0b, 0xff})}));

    // An empty text is an empty hive, not an error, although any other text must start with
    // REGEDIT4.
    EXPECT_EQ(parsed(""), KeyNode());
}

TEST(HiveText, ADeepKeyIsWrittenInOneSection) {
    // Every parent in a section of its own would repeat the whole path once per level.
    KeyNode root;
    bool created = false;
    const std::vector<std::string_view> names(5000, "k");
    createKey(root, names, created).setValue("Name", RegValue{std::string("text")});
    // A second branch that leaves the long path near its top must not bring back a section for
    // each level.
    createKey(root, {"k", "k", "sibling"}, created);
    const std::string text = hiveText(root, user);
    EXPECT_LT(text.size(), 2 * 5000 + 200u);
    EXPECT_EQ(parsed(text), root);
}

TEST(HiveText, RejectsWhatIsNotAHive) {
    struct Case {
        std::string_view text;
        std::size_t line;
    };
    // The line counts from 1. HKEY_CURRENT_USERX shows that the root's name has to end where the
    // path goes on, and dword:100000000 is one more than 32 bits hold. The minus forms, which
    // delete in a .reg file, are refused, as is a backslash that escapes neither a quote nor a
    // backslash. A hex list that promises another line at the end of the text is reported on the
    // line where it stands.
    const Case cases[] = {
        {"REGEDIT5\n", 1},
        {"REGEDIT4\n\"A\"=\"x\"\n", 2},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USERX\\Software]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\\\A]\n", 2},
        {"REGEDIT4\n[-HKEY_CURRENT_USER\\Software]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=-\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=\"C:\\Temp\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=\"open\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=\"x\" y\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"dword:1\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=dword:100000000\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=dword:1g\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=dword:\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=hex:1,2g\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=hex:01,,02\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=hex:01,\\\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=hex(2):41,00\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\n\"A\"=42\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\S]\nstray text\n", 3},
    };
    for (const Case& c : cases) {
        // A new tree and error for each case, so nothing left by one can make the next pass.
        KeyNode root;
        TextError error;
        EXPECT_FALSE(parseHiveText(c.text, user, root, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.reason.empty()) << c.text;
    }
}

}  // namespace
}  // namespace platform
