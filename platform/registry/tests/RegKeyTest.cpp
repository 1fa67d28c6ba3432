/*
 * Pins down the contract of RegKey and exportKey: status codes, typed values, name matching,
 * enumeration order, removal, updates and the exported text. Each test creates keys under the
 * current user's hive in the HiveSandbox fixture, acts through one or more handles, and then reads
 * back by query, enumeration or export. Several tests hold two handles on one key, or keep a
 * handle after its key is gone, because handles must reflect the stored state and not a private
 * copy.
 */
#include "platform/registry/Registry.h"

#include "HiveSandbox.h"

namespace platform {
namespace {

using RegKeyTest = HiveSandbox;
using testing::readText;

// EXPECT is used since ASSERT cannot return from a function that yields a value. After a failure
// the test therefore goes on with the key as create left it, and the path in the message tells
// which call failed.
RegKey created(std::string_view path, Hive hive = Hive::CurrentUser) {
    RegKey key;
    EXPECT_EQ(RegKey::create(hive, path, key), RegStatus::Ok) << path;
    return key;
}

// The number of names gathered so far is also the next index, so the loop asks for 0, 1, 2 and so
// on until a status other than Ok ends it. The key must not change meanwhile, or indexes would
// shift.
std::vector<std::string> subKeyNames(const RegKey& key) {
    std::vector<std::string> names;
    for (std::string name; key.subKeyAt(names.size(), name) == RegStatus::Ok;) names.push_back(name);
    return names;
}

// Walks by index as subKeyNames does; the value has to be received as well but is dropped.
std::vector<std::string> valueNames(const RegKey& key) {
    std::vector<std::string> names;
    RegValue value;
    for (std::string name; key.valueAt(names.size(), name, value) == RegStatus::Ok;) names.push_back(name);
    return names;
}

TEST_F(RegKeyTest, KeepsEachTypeAndTellsAskersOfAnotherType) {
    struct Case {
        std::string name;
        RegValue value;
        ValueType type;
    };
    // The edge cases are the empty value name, the largest 32-bit number, a block with a zero byte
    // inside, and an empty block, which must still come back as Binary and not as missing.
    const Case cases[] = {
        {"Text", RegValue{std::string("C:\\Pictures")}, ValueType::String},
        {"", RegValue{std::string("default")}, ValueType::String},
        {"Number", RegValue{std::uint32_t{4294967295u}}, ValueType::Dword},
        {"Block", RegValue{std::vector<std::uint8_t>{0, 1, 255}}, ValueType::Binary},
        {"Nothing", RegValue{std::vector<std::uint8_t>{}}, ValueType::Binary},
    };
    RegKey key = created("Software\\VEXLO\\Types");
    // All values are written before the first is read, so a set that disturbed an earlier value
    // would show in the loop below.
    for (const Case& c : cases) ASSERT_EQ(key.set(c.name, c.value), RegStatus::Ok) << c.name;
    for (const Case& c : cases) {
        RegValue value;
        ASSERT_EQ(key.query(c.name, value), RegStatus::Ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(value.type(), c.type) << c.name;
        std::uint32_t number = 0;
        std::string text;
        std::vector<std::uint8_t> block;
        // Both sides are booleans: the typed query must succeed exactly when the stored type is
        // the one asked for, so one line covers success and refusal.
        EXPECT_EQ(key.queryDword(c.name, number) == RegStatus::Ok, c.type == ValueType::Dword) << c.name;
        EXPECT_EQ(key.queryString(c.name, text) == RegStatus::Ok, c.type == ValueType::String) << c.name;
        EXPECT_EQ(key.queryBinary(c.name, block) == RegStatus::Ok, c.type == ValueType::Binary) << c.name;
        if (c.type != ValueType::Dword) {
            // A value of another type must be told apart from an absent one, which gives NotFound.
            EXPECT_EQ(key.queryDword(c.name, number), RegStatus::WrongType) << c.name;
        }
    }
}

TEST_F(RegKeyTest, MissingKeysAndValuesAreNotFound) {
    RegKey key;
    // Opening does not create: the same path is still absent for the remove two steps below.
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, "Software\\VEXLO", Access::Read, key), RegStatus::NotFound);
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(RegKey::remove(Hive::CurrentUser, "Software\\VEXLO"), RegStatus::NotFound);
    EXPECT_EQ(RegKey::open(Hive::LocalMachine, "Software\\Vexlo\\Vcom", Access::Read, key), RegStatus::NotFound);

    key = created("Software\\VEXLO");
    std::uint32_t number = 0;
    RegValue value;
    EXPECT_EQ(key.queryDword("SaveNumber", number), RegStatus::NotFound);
    EXPECT_EQ(key.query("", value), RegStatus::NotFound);
    EXPECT_EQ(key.remove("SaveNumber"), RegStatus::NotFound);
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, "Software\\VEXLO\\Missing", Access::Read, key), RegStatus::NotFound);
}

TEST_F(RegKeyTest, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
    RegKey key = created("Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1");
    ASSERT_EQ(key.set("SaveNumber", RegValue{std::uint32_t{1}}), RegStatus::Ok);

    // Creating a key that already exists opens it, so this second handle reaches the same key
    // through another spelling.
    RegKey other = created("SOFTWARE\\Vexlo\\vexlo tranzo\\SAVEINFO1");
    ASSERT_EQ(other.set("savenumber", RegValue{std::uint32_t{2}}), RegStatus::Ok);
    std::uint32_t number = 0;
    EXPECT_EQ(key.queryDword("SAVENUMBER", number), RegStatus::Ok);
    EXPECT_EQ(number, 2u);
    // The write as "savenumber" changed the value to 2 but added no second entry and did not
    // rename the first.
    EXPECT_EQ(valueNames(key), std::vector<std::string>{"SaveNumber"});

    RegKey software;
    ASSERT_EQ(RegKey::open(Hive::CurrentUser, "software", Access::Read, software), RegStatus::Ok);
    EXPECT_EQ(subKeyNames(software), std::vector<std::string>{"VEXLO"});

    // Only ASCII letters fold: these are two values.
    ASSERT_EQ(key.set("é", RegValue{std::uint32_t{1}}), RegStatus::Ok);
    ASSERT_EQ(key.set("É", RegValue{std::uint32_t{2}}), RegStatus::Ok);
    EXPECT_EQ(valueNames(key), (std::vector<std::string>{"SaveNumber", "é", "É"}));
}

TEST_F(RegKeyTest, EnumeratesInTheOrderOfCreation) {
    RegKey key = created("Software\\Order");
    // The returned handles are dropped at once; the keys themselves stay.
    for (const char* name : {"b", "A", "c"}) created(std::string("Software\\Order\\") + name);
    for (const char* name : {"z", "Y", "x"}) ASSERT_EQ(key.set(name, RegValue{std::string(name)}), RegStatus::Ok);
    // Writing an existing value keeps its place, so "z" is still first below.
    ASSERT_EQ(key.set("z", RegValue{std::string("changed in place")}), RegStatus::Ok);
    EXPECT_EQ(subKeyNames(key), (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(valueNames(key), (std::vector<std::string>{"z", "Y", "x"}));

    ASSERT_EQ(RegKey::remove(Hive::CurrentUser, "Software\\Order\\A"), RegStatus::Ok);
    ASSERT_EQ(key.remove("z"), RegStatus::Ok);
    // A name that was removed and made again counts as new: it goes to the end with its new
    // spelling, turning b, A, c into b, c, a.
    created("Software\\Order\\a");
    ASSERT_EQ(key.set("Z", RegValue{std::string()}), RegStatus::Ok);
    EXPECT_EQ(subKeyNames(key), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(valueNames(key), (std::vector<std::string>{"Y", "x", "Z"}));
}

TEST_F(RegKeyTest, RemovingAKeyRemovesEverythingBelowIt) {
    RegKey deep = created("Software\\VEXLO\\Tranzo\\Duplicate\\CAM01");
    ASSERT_EQ(deep.set("CARD01", RegValue{std::string("20240102030405")}), RegStatus::Ok);
    created("Software\\VEXLO\\PinovaSetting");

    ASSERT_EQ(RegKey::remove(Hive::CurrentUser, "software\\vexlo\\tranzo"), RegStatus::Ok);
    RegKey key;
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, "Software\\VEXLO\\Tranzo\\Duplicate", Access::Read, key),
              RegStatus::NotFound);
    RegValue value;
    // This handle outlived its key. Reads and writes through it must report NotFound, and the
    // write must not bring the removed key back.
    EXPECT_EQ(deep.query("CARD01", value), RegStatus::NotFound);
    EXPECT_EQ(deep.set("CARD02", value), RegStatus::NotFound);
    ASSERT_EQ(RegKey::open(Hive::CurrentUser, "Software\\VEXLO", Access::Read, key), RegStatus::Ok);
    EXPECT_EQ(subKeyNames(key), std::vector<std::string>{"PinovaSetting"});
    EXPECT_EQ(RegKey::remove(Hive::CurrentUser, "Software\\VEXLO\\Tranzo"), RegStatus::NotFound);
}

TEST_F(RegKeyTest, ReadOnlyAndUnopenedKeysRefuseChanges) {
    created("Software\\VEXLO");
    RegKey reader;
    ASSERT_EQ(RegKey::open(Hive::CurrentUser, "Software\\VEXLO", Access::Read, reader), RegStatus::Ok);
    const RegValue value{std::uint32_t{1}};
    EXPECT_EQ(reader.set("A", value), RegStatus::AccessDenied);
    // No value "A" exists, yet the answer is AccessDenied and not NotFound: the access right takes
    // precedence over the lookup.
    EXPECT_EQ(reader.remove("A"), RegStatus::AccessDenied);
    EXPECT_EQ(reader.update("A", [](const RegValue*, RegValue&) { return true; }), RegStatus::AccessDenied);

    RegKey unopened;
    RegValue out;
    EXPECT_EQ(unopened.set("A", value), RegStatus::BadArgument);
    EXPECT_EQ(unopened.query("A", out), RegStatus::BadArgument);
}

TEST_F(RegKeyTest, RejectsNamesTheFileCannotHold) {
    // In turn: an empty path, a leading, a trailing and a doubled separator, and a line break
    // inside a name.
    for (std::string_view path : {"", "\\Software", "Software\\", "Software\\\\VEXLO", "Soft\nware"}) {
        RegKey key;
        EXPECT_EQ(RegKey::create(Hive::CurrentUser, path, key), RegStatus::BadArgument) << path;
        EXPECT_EQ(RegKey::open(Hive::CurrentUser, path, Access::Read, key), RegStatus::BadArgument) << path;
    }
    // Refused calls must leave no trace, not even an empty hive file.
    EXPECT_FALSE(std::filesystem::exists(userFile()));
    RegKey key = created("Software");
    EXPECT_EQ(key.set("two\nlines", RegValue{std::string()}), RegStatus::BadArgument);
    // The explicit length 4 keeps the NUL in the view; built from the bare literal, the view would
    // end before it and hold the valid name "nul".
    EXPECT_EQ(key.set(std::string_view("nul\0", 4), RegValue{std::string()}), RegStatus::BadArgument);
    EXPECT_EQ(valueNames(key), std::vector<std::string>{});
}

TEST_F(RegKeyTest, UpdateSeesTheStoredValueAndMayLeaveIt) {
    RegKey key = created("Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1");
    // Counts up from the stored number. An absent value, one of another type, or 0xffffffff gives
    // 1, so the counter restarts at 1 and never wraps to 0. Two calls on a missing value store 1
    // and then 2.
    const auto step = [](const RegValue* current, RegValue& next) {
        const auto* number = current ? std::get_if<std::uint32_t>(&current->data) : nullptr;
        next.data = number && *number != 0xffffffffu ? *number + 1 : 1u;
        return true;
    };
    ASSERT_EQ(key.update("SaveNumber", step), RegStatus::Ok);
    ASSERT_EQ(key.update("SaveNumber", step), RegStatus::Ok);
    std::uint32_t number = 0;
    ASSERT_EQ(key.queryDword("SaveNumber", number), RegStatus::Ok);
    EXPECT_EQ(number, 2u);

    bool sawValue = false;
    // Returning false discards `next`, so 99 is not stored and the 2 remains; the update still
    // reports Ok, since declining is not an error.
    ASSERT_EQ(key.update("SaveNumber", [&](const RegValue* current, RegValue& next) {
        sawValue = current != nullptr;
        next.data = 99u;
        return false;
    }), RegStatus::Ok);
    EXPECT_TRUE(sawValue);
    ASSERT_EQ(key.queryDword("SaveNumber", number), RegStatus::Ok);
    EXPECT_EQ(number, 2u);
}

TEST_F(RegKeyTest, ExportsAKeyWithEverythingBelowIt) {
    RegKey key = created("Software\\VEXLO\\Pinftpd\\Configuration");
    ASSERT_EQ(key.set("SPECIFY", RegValue{std::uint32_t{1012}}), RegStatus::Ok);
    created("Software\\Other");

    std::string text;
    ASSERT_EQ(exportKey(Hive::CurrentUser, "software\\vexlo\\pinftpd", text), RegStatus::Ok);
    // The path was asked for in lower case but is printed in its stored spelling. A key without
    // values is just its header and a blank line, and 1012 appears as eight hexadecimal digits,
    // 000003f4. The sibling key "Other" must not appear.
    EXPECT_EQ(text,
              "[HKEY_CURRENT_USER\\Software\\VEXLO\\Pinftpd]\n\n"
              "[HKEY_CURRENT_USER\\Software\\VEXLO\\Pinftpd\\Configuration]\n"
              "\"SPECIFY\"=dword:000003f4\n\n");
    text.clear();
    // Here an empty path means the whole hive, although create and open refuse it. The hive file
    // must equal this text after its REGEDIT4 header line.
    ASSERT_EQ(exportKey(Hive::CurrentUser, "", text), RegStatus::Ok);
    EXPECT_EQ("REGEDIT4\n\n" + text, readText(userFile()));
    EXPECT_EQ(exportKey(Hive::CurrentUser, "Software\\Missing", text), RegStatus::NotFound);
}

}  // namespace
}  // namespace platform
