/*
 * Looks up, adds and removes keys and values in a tree whose nodes own their children in plain
 * vectors. Names are found by a linear search that ignores ASCII case and takes the first match,
 * so creation order is kept and no index needs updating. Paths are first split into names, which
 * then lead the walk from the root one level at a time.
 */
#include "platform/registry/KeyTree.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Independent of the locale, and bytes of multi-byte UTF-8 characters stay as they are.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <class Items>
auto findNamed(Items& items, std::string_view wanted) {
    return std::find_if(items.begin(), items.end(), [&](const auto& item) { return sameName(item.name, wanted); });
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    // Passing both ends makes names of different length unequal instead of reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

bool validValueName(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; });
}

// The names are views into `path`, whose characters must outlive them. "A\\B" gives A and B; a
// leading, doubled or trailing backslash makes an empty name and fails, possibly with some names
// already in the list.
bool splitKeyPath(std::string_view path, std::vector<std::string_view>& names) {
    names.clear();
    if (path.empty()) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || !validValueName(name)) return false;
        names.push_back(name);
        if (end == path.size()) return true;
        start = end + 1;
    }
}

const KeyNode* KeyNode::subKey(std::string_view wanted) const {
    const auto found = findNamed(subKeys, wanted);
    return found == subKeys.end() ? nullptr : &*found;
}

KeyNode* KeyNode::subKey(std::string_view wanted) {
    // Casting const away is allowed because this overload runs on a node that is not const.
    return const_cast<KeyNode*>(std::as_const(*this).subKey(wanted));
}

const RegValue* KeyNode::value(std::string_view wanted) const {
    const auto found = findNamed(values, wanted);
    return found == values.end() ? nullptr : &found->value;
}

bool KeyNode::setValue(std::string_view valueName, const RegValue& data) {
    const auto found = findNamed(values, valueName);
    if (found == values.end()) {
        values.push_back({std::string(valueName), data});
        return true;
    }
    if (found->value == data) return false;
    found->value = data;
    return true;
}

bool KeyNode::removeValue(std::string_view valueName) {
    const auto found = findNamed(values, valueName);
    if (found == values.end()) return false;
    values.erase(found);
    return true;
}

bool KeyNode::removeSubKey(std::string_view keyName) {
    const auto found = findNamed(subKeys, keyName);
    if (found == subKeys.end()) return false;
    subKeys.erase(found);
    return true;
}

// An empty list of names gives the root itself, which RegKey::remove() relies on for top-level
// keys.
const KeyNode* findKey(const KeyNode& root, const std::vector<std::string_view>& names) {
    const KeyNode* key = &root;
    for (std::string_view name : names) {
        key = key->subKey(name);
        if (!key) return nullptr;
    }
    return key;
}

KeyNode* findKey(KeyNode& root, const std::vector<std::string_view>& names) {
    return const_cast<KeyNode*>(findKey(std::as_const(root), names));
}

KeyNode& createKey(KeyNode& root, const std::vector<std::string_view>& names, bool& created) {
    created = false;
    KeyNode* key = &root;
    for (std::string_view name : names) {
        KeyNode* next = key->subKey(name);
        if (!next) {
            // Growing this vector may move the siblings but not `key`, which lives in its parent's
            // vector. The reference returned at the end holds only until a sub-key is added to or
            // removed from the lists that contain it.
            key->subKeys.push_back({std::string(name), {}, {}});
            next = &key->subKeys.back();
            created = true;
        }
        key = next;
    }
    return *key;
}

}  // namespace platform
