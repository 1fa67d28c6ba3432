/*
 * Turns a tree of keys into REGEDIT4 text and reads such text back into a tree. Writing walks the
 * tree depth first with one shared path buffer and appends a section for each key that needs one,
 * choosing a quoted, dword or hex form for each value. Reading goes line by line through a parser
 * that remembers the key of the last section, so a value line belongs to the section above it. The
 * two directions must stay in step: a form the writer emits has to be one the parser accepts, down
 * to the closing 00 of hex(1) and the continuation mark of long lists.
 */
#include "platform/registry/HiveText.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/text/Ascii.h"

namespace platform {
namespace {

constexpr std::string_view header = "REGEDIT4";
constexpr std::size_t lineWidth = 80;  // long hex lists wrap before this column

// Checks the encoding strictly: the lead byte gives the length, each following byte adds six bits,
// and the resulting code point must be one that needs that length. C0 80 decodes to 0, below the
// smallest two-byte code 0x80, so it is refused, as are surrogates and codes above 0x10FFFF. Empty
// text passes.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0, smallest = 0;
        if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F, smallest = 0x80;
        else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F, smallest = 0x800;
        else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07, smallest = 0x10000;
        else return false;
        // Checked before the following bytes are read, so a sequence cut off at the end of the
        // text is never read past.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Both tests are needed: a line break or NUL would break the line-based format, and bytes that are
// not UTF-8 would spoil the file's encoding. Text failing either one goes out as hex(1).
bool fitsInQuotes(std::string_view text) { return validValueName(text) && isUtf8(text); }

// Escapes just the two characters that takeQuoted() unescapes, so a\b"c is written as "a\\b\"c".
// Other bytes pass through unchanged, which is why string data is tested with fitsInQuotes()
// first.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void appendHexList(std::string& out, std::string_view prefix, const std::uint8_t* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    out += prefix;
    // The column counts what already stands on the line, the value name included. When the text
    // has no line break yet, rfind gives npos, npos + 1 wraps to 0, and the whole text counts as
    // the line.
    std::size_t column = out.size() - (out.rfind('\n') + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += ',';
            ++column;
            // With "Block"=hex: in front, the list starts at column 12 and each byte with its
            // comma takes 3, so after 22 bytes the column is 78 and the line wraps. A continuation
            // line starts at 2 and holds 25 bytes, ending at 77 before the mark. The break always
            // follows a comma, so joining the lines gives the list back.
            if (column + 3 >= lineWidth) {  // room for "xx," and the continuation mark
                out += "\\\n  ";
                column = 2;
            }
        }
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
        column += 2;
    }
}

void appendValue(std::string& out, const NamedValue& named) {
    if (named.name.empty()) out += '@';
    else appendQuoted(out, named.name);
    out += '=';
    const auto& data = named.value.data;
    if (const auto* text = std::get_if<std::string>(&data)) {
        if (fitsInQuotes(*text)) {
            appendQuoted(out, *text);
        } else {
            std::string bytes = *text;
            // The parser drops exactly one closing 00, so one is added even when the text itself
            // ends in NUL: "a" followed by NUL becomes 61,00,00 and reads back with its own NUL
            // intact.
            bytes += '\0';
            appendHexList(out, "hex(1):", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    } else if (const auto* number = std::get_if<std::uint32_t>(&data)) {
        static constexpr char digits[] = "0123456789abcdef";
        out += "dword:";
        // Takes the digits from the highest four bits down, always eight of them: 12 gives
        // 0000000c.
        for (int shift = 28; shift >= 0; shift -= 4) out += digits[(*number >> shift) & 0x0F];
    } else {
        const auto& bytes = std::get<std::vector<std::uint8_t>>(data);
        appendHexList(out, "hex:", bytes.data(), bytes.size());
    }
    out += '\n';
}

void appendSection(std::string& out, const KeyNode& key, std::string_view keyPath) {
    out += '[';
    out += keyPath;
    out += "]\n";
    for (const NamedValue& named : key.values) appendValue(out, named);
    out += '\n';
}

// A key without values that has sub-keys needs no section of its own: the sections below it
// bring it back, in the same place among its siblings. Leaving it out keeps the file in
// proportion to what it holds; writing every parent of a deep key would repeat its whole path
// once per level. `path` holds the path of `top` and is used as the buffer of every path below.
void appendTree(std::string& out, const KeyNode& top, std::string& path, bool topSection) {
    struct Level {
        const KeyNode* key;
        std::size_t next;        // the sub-key to visit next
        std::size_t pathLength;  // length of the key's path in `path`
    };
    const auto needsSection = [](const KeyNode& key) { return !key.values.empty() || key.subKeys.empty(); };
    if (topSection) appendSection(out, top, path);
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack. Each
    // level remembers its path length, which is all that is needed to restore its path in the
    // shared buffer.
    std::vector<Level> levels{{&top, 0, path.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.key->subKeys.size()) {
            levels.pop_back();
            continue;
        }
        // The index moves on before the push below, because push_back may relocate the levels and
        // leave `level` dangling. Nothing may use `level` after that push.
        const KeyNode& sub = level.key->subKeys[level.next++];
        // Cuts off whatever the previous sibling and its descendants appended: after R\A\B,
        // returning to the level of R shortens the buffer to R before \C is added.
        path.resize(level.pathLength);
        path += '\\';
        path += sub.name;
        if (needsSection(sub)) appendSection(out, sub, path);
        levels.push_back({&sub, 0, path.size()});
    }
}

bool startsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Carriage returns count as blanks here, which is how CRLF files are read. Blanks inside quotes
// survive because the quotes themselves stop the trimming.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Where the parser finds a key's sub-keys and values by name: one table for the whole hive,
// keyed by the number of the key that holds the name and the name folded to lower case, so that
// reading a hive stays linear in its size.
class NameTable {
public:
    // The place of `name` in the key numbered `key`; `added` when it is new and takes `next`.
    std::size_t place(std::size_t key, std::string_view name, std::size_t next, bool& added) {
        std::string entry;
        entry.reserve(name.size() + 1 + sizeof key);
        for (char c : name) entry += ascii::toLower(c);
        entry += '\0';  // names hold no NUL: the key's number follows the name unambiguously
        entry.append(reinterpret_cast<const char*>(&key), sizeof key);
        const auto [found, isNew] = places_.try_emplace(std::move(entry), next);
        added = isNew;
        return found->second;
    }

private:
    std::unordered_map<std::string, std::size_t> places_;
};

class Parser {
public:
    Parser(std::string_view text, std::string_view rootName, KeyNode& root, TextError& error)
        : text_(text), rootName_(rootName), root_(root), error_(error) {}

    bool run() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        if (text_.empty()) return true;
        std::string_view line;
        // The header must match exactly, letter case included, apart from blanks around it. A text
        // that is empty, or empty after the byte-order mark, has already been accepted above.
        if (!nextLine(line) || line != header) return fail("the first line is not " + std::string(header));
        while (nextLine(line)) {
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                if (!section(line)) return false;
            } else if (line.front() == '"' || line.front() == '@') {
                if (!valueLine(line)) return false;
            } else {
                return fail("not a section or a value");
            }
        }
        return true;
    }

private:
    // Gives the next line trimmed and without its line break. A last line without a break still
    // counts, while a break at the very end starts no further line: "a\n" yields one line.
    // hexList() also calls this, so continuation lines advance the same position and line count.
    bool nextLine(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        const std::size_t end = std::min(text_.find('\n', position_), text_.size());
        line = trimmed(text_.substr(position_, end - position_));
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // Records the line read last and returns false so that callers can return the call directly.
    // For a continued hex list that is the last line joined, not the one where the value began.
    bool fail(std::string reason) {
        error_.line = lineNumber_;
        error_.reason = std::move(reason);
        return false;
    }

    // Selects the key that following values go to, making it and missing parents on the way. The
    // walk starts again at the root for each section, because adding a sub-key may move its
    // siblings in memory and a key pointer kept from an earlier section could dangle.
    bool section(std::string_view line) {
        if (line.back() != ']') return fail("a section line must end with ]");
        // Only the last character of the line closes the section, so a key name may itself contain
        // ].
        const std::string_view path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == '-') return fail("deletions do not belong in a settings file");
        // The character after the root name must be a backslash, otherwise a longer name that
        // merely begins with the root name would pass.
        if (!startsWithFolded(path, rootName_) || (path.size() > rootName_.size() && path[rootName_.size()] != '\\'))
            return fail("the section is not in " + std::string(rootName_));
        if (path.size() <= rootName_.size() + 1) {
            if (path.size() > rootName_.size()) return fail("empty key name");
            current_ = &root_;
            currentNumber_ = 0;
            return true;
        }
        std::vector<std::string_view> names;
        if (!splitKeyPath(path.substr(rootName_.size() + 1), names)) return fail("empty key name");
        current_ = &root_;
        currentNumber_ = 0;
        for (std::string_view name : names) {
            bool added = false;
            // The table gives the key's number in the whole hive, and placeOfKey_ turns that into
            // an index among its siblings. Sections R\A, R\B and R\A\C number the keys 1, 2 and 3
            // and leave placeOfKey_ as 0, 0, 1, 0. The number offered is the size of placeOfKey_,
            // so the push_back below must happen exactly when the name is new.
            const std::size_t number = keyNames_.place(currentNumber_, name, placeOfKey_.size(), added);
            if (added) {
                placeOfKey_.push_back(current_->subKeys.size());
                current_->subKeys.push_back({std::string(name), {}, {}});
            }
            current_ = &current_->subKeys[placeOfKey_[number]];
            currentNumber_ = number;
        }
        return true;
    }

    bool valueLine(std::string_view line) {
        if (!current_) return fail("a value before the first section");
        NamedValue named;
        // @ leaves the name empty, and so does "", so both mean the key's default value.
        if (line.front() == '@') line.remove_prefix(1);
        else if (!takeQuoted(line, named.name)) return false;
        if (line.empty() || line.front() != '=') return fail("= expected after the value name");
        line.remove_prefix(1);
        if (!valueData(line, named.value)) return false;
        // A name given twice keeps its first spelling and its last value.
        bool added = false;
        const std::size_t place = valueNames_.place(currentNumber_, named.name, current_->values.size(), added);
        if (added) current_->values.push_back(std::move(named));
        else current_->values[place].value = std::move(named.value);
        return true;
    }

    // Takes a quoted string, with \\ and \" escaped, from the front of `rest`.
    bool takeQuoted(std::string_view& rest, std::string& out) {
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] == '"') {
                rest.remove_prefix(i + 1);
                return true;
            }
            if (rest[i] == '\\') {
                if (++i == rest.size() || (rest[i] != '\\' && rest[i] != '"'))
                    return fail("only \\\\ and \\\" may follow a backslash");
            }
            out += rest[i];
        }
        return fail("the closing quote is missing");
    }

    bool valueData(std::string_view data, RegValue& value) {
        if (!data.empty() && data.front() == '"') {
            std::string text;
            if (!takeQuoted(data, text)) return false;
            if (!data.empty()) return fail("text after the closing quote");
            value.data = std::move(text);
            return true;
        }
        if (startsWithFolded(data, "dword:")) return dword(data.substr(6), value);
        std::vector<std::uint8_t> bytes;
        if (startsWithFolded(data, "hex:")) {
            if (!hexList(data.substr(4), bytes)) return false;
            value.data = std::move(bytes);
            return true;
        }
        if (startsWithFolded(data, "hex(1):")) {
            if (!hexList(data.substr(7), bytes)) return false;
            // Removes the closing 00 that the writer adds. A list without one is taken as it is,
            // and both an empty list and a lone 00 give the empty string.
            if (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
            value.data = std::string(bytes.begin(), bytes.end());
            return true;
        }
        // Has to come after the hex(1): test, which it would otherwise catch as well.
        if (startsWithFolded(data, "hex(")) return fail("unsupported value type");
        if (data == "-") return fail("deletions do not belong in a settings file");
        return fail("the value data is not a string, dword or hex list");
    }

    bool dword(std::string_view digits, RegValue& value) {
        // Eight digits of four bits fill the 32-bit number exactly, so the shifts below cannot
        // lose a digit. Shorter forms count from the right: 1f gives 1 * 16 + 15 = 31.
        if (digits.empty() || digits.size() > 8) return fail("a dword has one to eight hex digits");
        std::uint32_t number = 0;
        for (char c : digits) {
            const int digit = hexDigit(c);
            if (digit < 0) return fail("a dword has one to eight hex digits");
            number = number << 4 | static_cast<std::uint32_t>(digit);
        }
        value.data = number;
        return true;
    }

    bool hexList(std::string_view first, std::vector<std::uint8_t>& bytes) {
        std::string list(first);
        while (!list.empty() && list.back() == '\\') {
            list.pop_back();
            std::string_view more;
            if (!nextLine(more)) return fail("the hex list ends with a continuation mark");
            list += more;
        }
        if (list.empty()) return true;
        for (std::size_t start = 0;;) {
            const std::size_t end = std::min(list.find(',', start), list.size());
            const std::string_view item = std::string_view(list).substr(start, end - start);
            // One digit is enough, with the high half taken as 0: f gives 15 and 1a gives 26. An
            // empty item, as in 01,,02 or after a trailing comma, makes `low` -1 and fails the
            // list.
            const int high = item.size() == 2 ? hexDigit(item[0]) : 0;
            const int low = item.empty() || item.size() > 2 ? -1 : hexDigit(item.back());
            if (high < 0 || low < 0) return fail("a hex list holds bytes of two hex digits separated by commas");
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
            if (end == list.size()) return true;
            start = end + 1;
        }
    }

    std::string_view text_;
    std::string_view rootName_;
    KeyNode& root_;
    TextError& error_;
    // Null until the first section, which is how valueLine() notices a value that has no key.
    KeyNode* current_ = nullptr;  // the key of the section being read
    std::size_t currentNumber_ = 0;
    // Keys are numbered in the order they are made, the root 0; placeOfKey_ holds the place of
    // each in its parent's sub-keys.
    std::vector<std::size_t> placeOfKey_{0};
    NameTable keyNames_;    // the number of each sub-key
    NameTable valueNames_;  // the place of each value
    // Offset in text_ where the next line starts; it may end one past the size of the text.
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
};

}  // namespace

void appendSections(std::string& text, const KeyNode& key, const std::string& keyPath) {
    // A copy, because appendTree() grows and cuts the buffer as it walks. The key gets its section
    // even when it holds nothing but sub-keys.
    std::string path = keyPath;
    appendTree(text, key, path, true);
}

void appendHiveSections(std::string& text, const KeyNode& root, std::string_view rootName) {
    std::string path(rootName);
    appendTree(text, root, path, !root.values.empty());
}

std::string hiveText(const KeyNode& root, std::string_view rootName) {
    // An empty root leaves just the header and the blank line, which parse back to an empty root.
    std::string text(header);
    text += "\n\n";
    appendHiveSections(text, root, rootName);
    return text;
}

// The root must start empty because the parser's name tables do: keys already present would not be
// found and would be added a second time. On failure the root keeps what was read before the bad
// line.
bool parseHiveText(std::string_view text, std::string_view rootName, KeyNode& root, TextError& error) {
    return Parser(text, rootName, root, error).run();
}

}  // namespace platform
