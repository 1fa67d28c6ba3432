#pragma once
// The journal beside a hive file ("<file>.journal"): values that change often are appended to
// it as REGEDIT4 sections instead of rewriting the whole hive. Its first line names the
// version of the hive file it continues (inode, size, modification time); a journal naming
// another version was left behind when that file was replaced and counts for nothing. A
// section counts once its closing blank line is in, so a writer killed in the middle of an
// append leaves the value as it was before.
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/KeyTree.h"

namespace platform {

// The first line of a journal that continues the hive file described by `hive`.
std::string journalHeader(const struct stat& hive);
// The length of that line when `text` starts with it; 0 when the journal belongs to another
// version of the hive (or its first line is not complete yet).
std::size_t journalHeaderLength(std::string_view text, const struct stat& hive);

// One value of the key `keyPath` (root name included) as a journal record.
std::string journalRecord(const std::string& keyPath, const NamedValue& value);

// Applies the complete records at the start of `records` to `root`; `used` gets their length.
// False, with nothing applied, when they do not parse.
bool applyJournal(std::string_view records, std::string_view rootName, KeyNode& root, std::size_t& used);

}  // namespace platform
