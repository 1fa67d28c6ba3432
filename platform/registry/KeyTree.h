#pragma once
// The in-memory form of a hive: keys holding sub-keys and named values in the order they were
// created, looked up by name without regard to ASCII letter case.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

namespace platform {

// ASCII case folding only: "Tranzo" matches "TRANZO", "é" does not match "É".
bool sameName(std::string_view a, std::string_view b);

// False for names the hive file cannot hold (line breaks, NUL); also the test for text that
// fits between quotes.
bool validValueName(std::string_view name);
// Splits "A\\B\\C" into its key names; false for an empty path, an empty name or a name the
// hive file cannot hold.
bool splitKeyPath(std::string_view path, std::vector<std::string_view>& names);

struct NamedValue {
    std::string name;  // empty for the key's default value
    RegValue value;
    bool operator==(const NamedValue&) const = default;
};

struct KeyNode {
    std::string name;
    std::vector<NamedValue> values;
    std::vector<KeyNode> subKeys;

    const KeyNode* subKey(std::string_view wanted) const;
    KeyNode* subKey(std::string_view wanted);
    const RegValue* value(std::string_view wanted) const;
    // Adds the value or replaces an existing one in place (keeping its name's case);
    // false when the stored value was already equal.
    bool setValue(std::string_view valueName, const RegValue& data);
    bool removeValue(std::string_view valueName);
    bool removeSubKey(std::string_view keyName);
    bool operator==(const KeyNode&) const = default;  // exact: names compare with their case
};

const KeyNode* findKey(const KeyNode& root, const std::vector<std::string_view>& names);
KeyNode* findKey(KeyNode& root, const std::vector<std::string_view>& names);
// Finds the key, creating it and its missing parents; `created` tells whether anything was added.
KeyNode& createKey(KeyNode& root, const std::vector<std::string_view>& names, bool& created);

}  // namespace platform
