/*
 * Carries out the commands on the settings store and returns the exit status of each. They follow
 * one path: open or create the key, do the work, and hand a failing status to failed, which words
 * the message and picks the exit status. Results go to standard output and messages to standard
 * error. Query and export collect their whole result before they print, so a failure leaves
 * standard output empty.
 */
#include "Commands.h"

#include <cstdio>
#include <iostream>
#include <variant>

namespace pinovareg {
namespace {

using platform::RegKey;
using platform::RegStatus;
using platform::RegValue;

// Reports a failed store call about `subject` and gives the exit status for it.
int failed(RegStatus status, const std::string& subject) {
    // Called only with a failing status. One that is not named here counts as trouble with the
    // settings file.
    switch (status) {
        case RegStatus::NotFound: complain(subject + ": not found"); return NotFound;
        case RegStatus::BadArgument: complain(subject + ": not a valid name"); return BadInput;
        case RegStatus::AccessDenied: complain(subject + ": permission denied"); return StoreFailure;
        default: complain(subject + ": the settings file cannot be read or written"); return StoreFailure;
    }
}

// An empty value name stands for the key's default value, shown as (Default).
std::string valueSubject(const KeyName& key, const std::string& valueName) {
    return displayName(key) + (valueName.empty() ? " (Default)" : " value \"" + valueName + "\"");
}

void printValue(const std::string& name, const RegValue& value) {
    std::string type, data;
    if (const auto* text = std::get_if<std::string>(&value.data)) {
        type = "REG_SZ";
        data = *text;
    } else if (const auto* number = std::get_if<std::uint32_t>(&value.data)) {
        // Room for "0x", 8 digits and the closing zero.
        char digits[16];
        std::snprintf(digits, sizeof digits, "0x%x", *number);
        type = "REG_DWORD";
        data = digits;
    } else {
        static constexpr char hex[] = "0123456789ABCDEF";
        type = "REG_BINARY";
        // High half first: byte 0x4F becomes "4F".
        for (std::uint8_t byte : std::get<std::vector<std::uint8_t>>(value.data)) (data += hex[byte >> 4]) += hex[byte & 15];
    }
    std::cout << "    " << (name.empty() ? "(Default)" : name) << "    " << type << "    " << data << '\n';
}

}  // namespace

void complain(const std::string& message) { std::cerr << "pinova-reg: " << message << '\n'; }

// With a value name it prints that one value; without one, the key's values and then the names of
// its direct subkeys.
int query(const KeyName& key, const std::optional<std::string>& valueName) {
    RegKey opened;
    if (const RegStatus status = RegKey::open(key.hive, key.path, platform::Access::Read, opened); status != RegStatus::Ok)
        return failed(status, displayName(key));
    RegValue value;
    if (valueName) {
        if (const RegStatus status = opened.query(*valueName, value); status != RegStatus::Ok)
            return failed(status, valueSubject(key, *valueName));
        std::cout << displayName(key) << '\n';
        printValue(*valueName, value);
        return Success;
    }
    // Read before printing, so that a failure part way prints nothing.
    std::vector<std::pair<std::string, RegValue>> values;
    std::vector<std::string> subKeys;
    // Carries the outcome from one walk to the next. Each walk uses the number of entries found so
    // far as its index: with two values, indexes 0 and 1 answer Ok and 2 answers NotFound, which
    // is the normal end.
    RegStatus status = RegStatus::Ok;
    for (std::string name; (status = opened.valueAt(values.size(), name, value)) == RegStatus::Ok;)
        values.emplace_back(name, value);
    // The subkeys are walked only when the values ended normally; another failure keeps its status
    // for the check below.
    if (status == RegStatus::NotFound)
        for (std::string name; (status = opened.subKeyAt(subKeys.size(), name)) == RegStatus::Ok;) subKeys.push_back(name);
    if (status != RegStatus::NotFound) return failed(status, displayName(key));

    std::cout << displayName(key) << '\n';
    for (const auto& [name, data] : values) printValue(name, data);
    if (!subKeys.empty()) std::cout << '\n';
    for (const std::string& name : subKeys) std::cout << displayName(key) << '\\' << name << '\n';
    return Success;
}

// The key is created first and the value stored in it; when storing fails, the created key is not
// taken back.
int set(const KeyName& key, const std::string& valueName, const RegValue& value) {
    RegKey opened;
    if (const RegStatus status = RegKey::create(key.hive, key.path, opened); status != RegStatus::Ok)
        return failed(status, displayName(key));
    if (const RegStatus status = opened.set(valueName, value); status != RegStatus::Ok)
        return failed(status, valueSubject(key, valueName));
    return Success;
}

int remove(const KeyName& key, const std::optional<std::string>& valueName) {
    // No name means the key itself is to go. An empty name is something else: it removes just the
    // default value.
    if (!valueName) {
        const RegStatus status = RegKey::remove(key.hive, key.path);
        return status == RegStatus::Ok ? Success : failed(status, displayName(key));
    }
    RegKey opened;
    if (const RegStatus status = RegKey::open(key.hive, key.path, platform::Access::Write, opened); status != RegStatus::Ok)
        return failed(status, displayName(key));
    const RegStatus status = opened.remove(*valueName);
    return status == RegStatus::Ok ? Success : failed(status, valueSubject(key, *valueName));
}

int exportText(const std::optional<KeyName>& key) {
    // The heading appears once, ahead of both hives; exportKey gets the same text to add to for
    // each key.
    std::string text = "REGEDIT4\n\n";
    // Without a key, both hives are exported from their roots, the current user first.
    const std::vector<KeyName> keys =
        key ? std::vector<KeyName>{*key}
            : std::vector<KeyName>{{platform::Hive::CurrentUser, ""}, {platform::Hive::LocalMachine, ""}};
    for (const KeyName& each : keys) {
        if (const RegStatus status = platform::exportKey(each.hive, each.path, text); status != RegStatus::Ok)
            return failed(status, displayName(each));
    }
    std::cout << text;
    return Success;
}

}  // namespace pinovareg
