#pragma once
// The settings store: hives of keys and typed values kept as REGEDIT4 text files, shared by
// every program of the suite and safe to use from several processes at once.
//
// Each hive is one file (hiveFile()). A process keeps the parsed hive in memory and reuses it
// while the file is unchanged; every change takes the hive's lock file, reloads the file if
// another process replaced it, and writes the whole hive to a new file beside the old one and
// renames it over the old one (synced first where the file system does not order the two).
// Values set often (RegKey::setOften) are appended to a journal beside the file instead
// ("<file>.journal"), which every reader applies and the next whole-file change folds back in.
// So a kill or crash at any instant leaves the old or the new value, never a torn file, and no
// change of another process is lost. A file that cannot be parsed is moved aside as
// "<file>.corrupt-<YYYYMMDD-HHMMSS>" (reported on standard error) and the hive starts empty.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class Hive { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE", as the hive's sections name it.
std::string_view hiveName(Hive hive);
// The hive's file: $VEXLO_USER_REGISTRY, else $XDG_CONFIG_HOME/vexlo/user.reg (default
// ~/.config/vexlo/user.reg); $VEXLO_MACHINE_REGISTRY, else /etc/vexlo/machine.reg. Looked up
// on every call, so a change of the environment takes effect at once.
std::string hiveFile(Hive hive);

// Numeric values as the stored types are known elsewhere (REG_SZ, REG_BINARY, REG_DWORD).
enum class ValueType : std::uint32_t { String = 1, Binary = 3, Dword = 4 };

enum class RegStatus {
    Ok,
    NotFound,      // key or value missing; also "no more items" when enumerating
    WrongType,     // the value exists but is of another type than asked for
    AccessDenied,  // key opened for reading only, or the hive file cannot be written
    BadArgument,   // empty or malformed name, or a key that is not open
    IoError,       // the hive could not be read or written
};

struct RegValue {
    std::variant<std::string, std::uint32_t, std::vector<std::uint8_t>> data;
    ValueType type() const;
    bool operator==(const RegValue&) const = default;
};

enum class Access { Read, Write };

// An open key: a hive and a backslash path ("Software\\VEXLO\\Pinftpd\\Configuration").
// Key and value names compare without regard to ASCII letter case and keep the case they were
// created with; other characters, UTF-8 included, must match exactly. The empty value name is
// the key's default value ("@" in the file). Names may hold any character but line breaks and
// NUL, key names no backslash. Every call sees the hive as it is on disk now (changes by other
// processes included); a key deleted meanwhile answers NotFound. Whether the hive file can be
// written is found out by the first change (AccessDenied), not when the key is opened.
class RegKey {
public:
    static RegStatus open(Hive hive, std::string_view path, Access access, RegKey& out);
    // Creates the key and any missing parents (and the hive's folder); opens it for writing.
    [[nodiscard]] static RegStatus create(Hive hive, std::string_view path, RegKey& out);
    // Deletes the key with everything below it.
    [[nodiscard]] static RegStatus remove(Hive hive, std::string_view path);

    RegStatus query(std::string_view name, RegValue& out) const;
    RegStatus queryDword(std::string_view name, std::uint32_t& out) const;  // WrongType for others
    RegStatus queryString(std::string_view name, std::string& out) const;
    RegStatus queryBinary(std::string_view name, std::vector<std::uint8_t>& out) const;
    // Setting an existing value keeps its place in the order and the case of its name.
    [[nodiscard]] RegStatus set(std::string_view name, const RegValue& value);
    [[nodiscard]] RegStatus remove(std::string_view name);
    // Like set, for a value written again and again (a number stepped for every file): the
    // change is appended to the hive's journal "<file>.journal" instead of a new hive file,
    // with the same guarantees; a later change folds the journal back into the file.
    [[nodiscard]] RegStatus setOften(std::string_view name, const RegValue& value);

    // Read-modify-write under the hive's lock, so that no change of another process falls
    // between the read and the write: a counter that several processes step this way loses no
    // step. `change` gets the stored value (nullptr when there is none); it sets `next` and
    // returns true to store it, or returns false to leave the store as it is. It runs while the
    // store is locked and must not call the store itself.
    using Update = std::function<bool(const RegValue* current, RegValue& next)>;
    [[nodiscard]] RegStatus update(std::string_view name, const Update& change);

    // By index in a stable order (the order of creation); NotFound past the end.
    RegStatus subKeyAt(std::size_t index, std::string& name) const;
    RegStatus valueAt(std::size_t index, std::string& name, RegValue& value) const;

    bool isOpen() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    Hive hive_ = Hive::CurrentUser;
    std::string path_;
    Access access_ = Access::Read;
};

// Values of one hive written together: under one lock, as one new file, so that another
// process sees all of them or none, and a crash leaves the old file or the new one. Keys are
// made where missing. A name the file cannot hold fails the whole batch (BadArgument) before
// anything is written.
class RegBatch {
public:
    explicit RegBatch(Hive hive) : hive_(hive) {}

    void set(std::string_view keyPath, std::string_view name, RegValue value);
    [[nodiscard]] RegStatus commit() const;

private:
    struct Write {
        std::string keyPath;
        std::string name;
        RegValue value;
    };
    Hive hive_;
    std::vector<Write> writes_;
};

// Appends the REGEDIT4 sections of a key and everything below it to `text`, as the hive file
// holds them (names in their stored case); an empty path gives the whole hive. The caller writes
// the "REGEDIT4" header line and the blank line after it.
RegStatus exportKey(Hive hive, std::string_view path, std::string& text);

// The application-profile layer: HKEY_CURRENT_USER\Software\<company>\<application>\<section>.
// Integers are DWORD values, strings string values, blocks binary values; a read of a missing
// value or of a value of another type gives the fallback. Writes create the section's key.
class Profile {
public:
    Profile(std::string company, std::string application);

    std::uint32_t getInt(std::string_view section, std::string_view entry, std::uint32_t fallback) const;
    std::string getString(std::string_view section, std::string_view entry, std::string_view fallback) const;
    std::optional<std::vector<std::uint8_t>> getBinary(std::string_view section, std::string_view entry) const;
    [[nodiscard]] bool writeInt(std::string_view section, std::string_view entry, std::uint32_t value);
    [[nodiscard]] bool writeString(std::string_view section, std::string_view entry, std::string_view value);
    [[nodiscard]] bool writeBinary(std::string_view section, std::string_view entry,
                                   const std::vector<std::uint8_t>& value);

    // HKEY_CURRENT_USER path of a section; an empty section is the application's key itself.
    std::string sectionPath(std::string_view section) const;

private:
    std::string company_;
    std::string application_;
};

}  // namespace platform
