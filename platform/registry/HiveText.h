#pragma once
// The REGEDIT4 text of a hive file:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\VEXLO]
//   @="default value"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000000c
//   "Block"=hex:01,02,ff
//
// Every key that holds values, and every key without sub-keys, has its own section, parents
// before children and siblings in the order of creation, so that empty keys and the order
// survive a round trip; a key with nothing but sub-keys comes back from their sections. Text that a quoted string
// cannot hold (line breaks, NUL, bytes that are not UTF-8) is written as hex(1): bytes with a
// closing 00, so the file stays UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/KeyTree.h"

namespace platform {

// The whole file: header line, blank line, then appendHiveSections().
std::string hiveText(const KeyNode& root, std::string_view rootName);
// The sections of every key below `root`, and of the root itself when it holds values.
void appendHiveSections(std::string& text, const KeyNode& root, std::string_view rootName);
// The sections of `key` (named `keyPath`, root name included) and of every key below it.
void appendSections(std::string& text, const KeyNode& key, const std::string& keyPath);

struct TextError {
    std::size_t line = 0;
    std::string reason;
};

// Reads a hive file's text into the empty `root`. Accepts what the writer writes and the
// variations of hand-made files (CRLF line ends, a UTF-8 byte-order mark, "; comments", which
// are not kept, hex lists continued over lines, short dword digits, parents without sections).
// An empty text is an empty hive. False with `error` set for anything else.
bool parseHiveText(std::string_view text, std::string_view rootName, KeyNode& root, TextError& error);

}  // namespace platform
