/*
 * Implements open keys, batches and export on top of the hive store. A key object holds just hive,
 * path and access, so each operation splits the path again and finds the node inside a callback
 * given to readHive() or changeHive(). Callbacks on the changing side report through `changed`
 * whether the tree was altered, and their status tells whether the key or value was found.
 * Arguments and access are checked before the store is called.
 */
#include <variant>

#include "platform/registry/HiveStore.h"
#include "platform/registry/HiveText.h"

namespace platform {
namespace {

// Splits the path first, so a malformed one is refused without touching the hive. `look` gets a
// reference into the hive's tree and must copy what it wants to keep.
RegStatus readKey(Hive hive, std::string_view path, const std::function<RegStatus(const KeyNode& key)>& look) {
    std::vector<std::string_view> names;
    if (!splitKeyPath(path, names)) return RegStatus::BadArgument;
    return readHive(hive, [&](const KeyNode& root) {
        const KeyNode* key = findKey(root, names);
        return key ? look(*key) : RegStatus::NotFound;
    });
}

// The counterpart of readKey() for changes: a missing key answers NotFound and is not created, so
// a key object whose key has been deleted does not bring it back.
RegStatus changeKey(Hive hive, std::string_view path,
                    const std::function<RegStatus(KeyNode& key, bool& changed)>& change) {
    std::vector<std::string_view> names;
    if (!splitKeyPath(path, names)) return RegStatus::BadArgument;
    return changeHive(hive, MissingFolder::NotFound, [&](KeyNode& root, bool& changed) {
        KeyNode* key = findKey(root, names);
        return key ? change(*key, changed) : RegStatus::NotFound;
    });
}

template <class Data>
RegStatus queryAs(const RegKey& key, std::string_view name, Data& out) {
    RegValue value;
    if (const RegStatus status = key.query(name, value); status != RegStatus::Ok) return status;
    // The stored type must match exactly, with no conversion between numbers and strings. `out` is
    // assigned only on success.
    Data* data = std::get_if<Data>(&value.data);
    if (!data) return RegStatus::WrongType;
    out = std::move(*data);
    return RegStatus::Ok;
}

}  // namespace

ValueType RegValue::type() const {
    // Indexed by the position in the variant, so the order here must follow the alternatives of
    // RegValue::data. The numeric values of ValueType are 1, 4 and 3 in that order and cannot
    // serve as the index.
    static constexpr ValueType byIndex[] = {ValueType::String, ValueType::Dword, ValueType::Binary};
    return byIndex[data.index()];
}

RegStatus RegKey::open(Hive hive, std::string_view path, Access access, RegKey& out) {
    // Reset first, so that a failed open leaves a key for which isOpen() is false.
    out = RegKey();
    const RegStatus status = readKey(hive, path, [](const KeyNode&) { return RegStatus::Ok; });
    if (status != RegStatus::Ok) return status;
    out.hive_ = hive;
    out.path_ = path;
    out.access_ = access;
    return RegStatus::Ok;
}

RegStatus RegKey::create(Hive hive, std::string_view path, RegKey& out) {
    // An existing key is simply opened for writing. Only NotFound goes on to create it; any other
    // failure is returned as it is.
    if (const RegStatus status = open(hive, path, Access::Write, out); status != RegStatus::NotFound) return status;
    std::vector<std::string_view> names;
    splitKeyPath(path, names);  // valid: open() would have said BadArgument
    const RegStatus status = changeHive(hive, MissingFolder::Create, [&](KeyNode& root, bool& changed) {
        // Should the key have appeared since the open above, createKey() finds it and leaves
        // `changed` false.
        createKey(root, names, changed);
        return RegStatus::Ok;
    });
    if (status != RegStatus::Ok) return status;
    out.hive_ = hive;
    out.path_ = path;
    out.access_ = Access::Write;
    return RegStatus::Ok;
}

RegStatus RegKey::remove(Hive hive, std::string_view path) {
    std::vector<std::string_view> names;
    if (!splitKeyPath(path, names)) return RegStatus::BadArgument;
    // A successful split gives at least one name. For a path of a single name the remaining list
    // is empty, and the parent found is the root.
    const std::string_view last = names.back();
    names.pop_back();
    return changeHive(hive, MissingFolder::NotFound, [&](KeyNode& root, bool& changed) {
        KeyNode* parent = findKey(root, names);
        changed = parent && parent->removeSubKey(last);
        return changed ? RegStatus::Ok : RegStatus::NotFound;
    });
}

RegStatus RegKey::query(std::string_view name, RegValue& out) const {
    return readKey(hive_, path_, [&](const KeyNode& key) {
        const RegValue* value = key.value(name);
        if (!value) return RegStatus::NotFound;
        out = *value;
        return RegStatus::Ok;
    });
}

RegStatus RegKey::queryDword(std::string_view name, std::uint32_t& out) const { return queryAs(*this, name, out); }
RegStatus RegKey::queryString(std::string_view name, std::string& out) const { return queryAs(*this, name, out); }
RegStatus RegKey::queryBinary(std::string_view name, std::vector<std::uint8_t>& out) const {
    return queryAs(*this, name, out);
}

RegStatus RegKey::set(std::string_view name, const RegValue& value) {
    // Goes through update() for its checks, ignores the current value and always asks to store.
    return update(name, [&](const RegValue*, RegValue& next) {
        next = value;
        return true;
    });
}

RegStatus RegKey::setOften(std::string_view name, const RegValue& value) {
    // Repeats the checks of update() because this way does not pass through it.
    if (!isOpen() || !validValueName(name)) return RegStatus::BadArgument;
    if (access_ != Access::Write) return RegStatus::AccessDenied;
    return setValueOften(hive_, path_, {std::string(name), value});
}

RegStatus RegKey::update(std::string_view name, const Update& change) {
    if (!isOpen() || !validValueName(name)) return RegStatus::BadArgument;
    if (access_ != Access::Write) return RegStatus::AccessDenied;
    return changeKey(hive_, path_, [&](KeyNode& key, bool& changed) {
        // Two steps can leave the hive as it is: `change` may decline, and setValue() returns
        // false when the new value equals the stored one. `next` starts as an empty string, so a
        // callback that returns true without setting it stores that.
        if (RegValue next; change(key.value(name), next)) changed = key.setValue(name, next);
        return RegStatus::Ok;
    });
}

RegStatus RegKey::remove(std::string_view name) {
    if (!isOpen()) return RegStatus::BadArgument;
    if (access_ != Access::Write) return RegStatus::AccessDenied;
    return changeKey(hive_, path_, [&](KeyNode& key, bool& changed) {
        // The name is not validated: one that cannot be stored is merely not found.
        changed = key.removeValue(name);
        return changed ? RegStatus::Ok : RegStatus::NotFound;
    });
}

RegStatus RegKey::subKeyAt(std::size_t index, std::string& name) const {
    return readKey(hive_, path_, [&](const KeyNode& key) {
        // Indexes close up after a removal: with A, B and C, removing A puts B at 0, so a loop
        // that deletes while it enumerates must not advance.
        if (index >= key.subKeys.size()) return RegStatus::NotFound;
        name = key.subKeys[index].name;
        return RegStatus::Ok;
    });
}

RegStatus RegKey::valueAt(std::size_t index, std::string& name, RegValue& value) const {
    return readKey(hive_, path_, [&](const KeyNode& key) {
        if (index >= key.values.size()) return RegStatus::NotFound;
        name = key.values[index].name;
        value = key.values[index].value;
        return RegStatus::Ok;
    });
}

// Only collects the write; names are checked in commit().
void RegBatch::set(std::string_view keyPath, std::string_view name, RegValue value) {
    writes_.push_back({std::string(keyPath), std::string(name), std::move(value)});
}

RegStatus RegBatch::commit() const {
    // Holds views into the strings of writes_, which stay put because commit() does not modify the
    // batch. The batch keeps its writes, so committing again applies them again.
    std::vector<std::vector<std::string_view>> paths(writes_.size());
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        if (!splitKeyPath(writes_[i].keyPath, paths[i]) || !validValueName(writes_[i].name)) return RegStatus::BadArgument;
    }
    if (writes_.empty()) return RegStatus::Ok;
    return changeHive(hive_, MissingFolder::Create, [&](KeyNode& root, bool& changed) {
        for (std::size_t i = 0; i < writes_.size(); ++i) {
            bool created = false;
            KeyNode& key = createKey(root, paths[i], created);
            // Kept in a variable of its own so that the value is set for each write; placed after
            // || in the next line, it would be skipped once `changed` was true. Writes apply in
            // order, so the last one to a name wins.
            const bool set = key.setValue(writes_[i].name, writes_[i].value);
            changed = changed || created || set;
        }
        return RegStatus::Ok;
    });
}

RegStatus exportKey(Hive hive, std::string_view path, std::string& text) {
    // Handled apart because splitKeyPath() refuses an empty path.
    if (path.empty()) {
        return readHive(hive, [&](const KeyNode& root) {
            appendHiveSections(text, root, hiveName(hive));
            return RegStatus::Ok;
        });
    }
    std::vector<std::string_view> names;
    if (!splitKeyPath(path, names)) return RegStatus::BadArgument;
    return readHive(hive, [&](const KeyNode& root) {
        std::string keyPath(hiveName(hive));
        const KeyNode* key = &root;
        for (std::string_view name : names) {
            key = key->subKey(name);
            if (!key) return RegStatus::NotFound;
            // Built from the stored names, not the requested ones: asking for software\vexlo where
            // the hive has Software\VEXLO exports the latter. Nothing is appended to `text` until
            // the whole path is found.
            keyPath += '\\' + key->name;
        }
        appendSections(text, *key, keyPath);
        return RegStatus::Ok;
    });
}

}  // namespace platform
