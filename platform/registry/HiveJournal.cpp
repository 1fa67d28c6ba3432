#include "platform/registry/HiveJournal.h"

#include <utility>

#include "platform/registry/HiveText.h"

namespace platform {
namespace {

constexpr std::string_view kRecordEnd = "\n\n";

// Adds every key and value of `from` to `into`, as a later section of the same file would.
void merge(KeyNode& into, KeyNode&& from) {
    for (NamedValue& value : from.values) into.setValue(value.name, value.value);
    for (KeyNode& sub : from.subKeys) {
        KeyNode* existing = into.subKey(sub.name);
        if (!existing) {
            into.subKeys.push_back({sub.name, {}, {}});
            existing = &into.subKeys.back();
        }
        merge(*existing, std::move(sub));
    }
}

}  // namespace

std::string journalHeader(const struct stat& hive) {
    return "; journal of " + std::to_string(hive.st_ino) + ' ' + std::to_string(hive.st_size) + ' ' +
           std::to_string(hive.st_mtim.tv_sec) + '.' + std::to_string(hive.st_mtim.tv_nsec) + '\n';
}

std::size_t journalHeaderLength(std::string_view text, const struct stat& hive) {
    const std::string header = journalHeader(hive);
    return text.substr(0, header.size()) == header ? header.size() : 0;
}

std::string journalRecord(const std::string& keyPath, const NamedValue& value) {
    std::string record;
    appendSections(record, KeyNode{"", {value}, {}}, keyPath);
    return record;
}

bool applyJournal(std::string_view records, std::string_view rootName, KeyNode& root, std::size_t& used) {
    used = 0;
    const std::size_t last = records.rfind(kRecordEnd);
    if (last == std::string_view::npos) return true;
    const std::size_t length = last + kRecordEnd.size();
    KeyNode changes;
    TextError error;
    if (!parseHiveText("REGEDIT4\n\n" + std::string(records.substr(0, length)), rootName, changes, error)) return false;
    merge(root, std::move(changes));
    used = length;
    return true;
}

}  // namespace platform
