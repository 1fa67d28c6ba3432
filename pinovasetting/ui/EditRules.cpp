/*
 * Holds edited text to a set of allowed characters, a code page and a byte limit. add registers a
 * field with its present text as accepted; check compares the control with that text, finds the
 * one range that was replaced and answers a correction if the insertion had to be dropped or
 * shortened. accept takes over the current text without checking it.
 */
#include "pinovasetting/ui/EditRules.h"

#include "pinovasetting/core/LineFormat.h"

namespace pinovasetting {

void EditRules::add(ui::Control& field, std::size_t limit, std::string_view allowed) {
    // The control's own limit counts UTF-8 bytes; three of them cover any code-page byte,
    // so only the rules here decide.
    field.setLimit(limit * 3);
    fields_[field.id()] = {limit, allowed, field.text()};
}

void EditRules::accept(const ui::Control& field) {
    if (auto it = fields_.find(field.id()); it != fields_.end()) it->second.accepted = field.text();
}

std::optional<Correction> EditRules::check(const ui::Control& control) {
    // Throws for a control that was never added.
    Field& field = fields_.at(control.id());
    const std::string& before = field.accepted;
    const std::string& now = control.text();
    if (now == before) return std::nullopt;

    // The edit as one replaced range, in whole characters.
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix]) ++prefix;
    while (prefix > 0 && (static_cast<unsigned char>(now[prefix]) & 0xC0) == 0x80) --prefix;
    // The suffix must not overlap the prefix: from "aa" to "aaa" the prefix takes 2, which leaves
    // one inserted "a".
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
           before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && (static_cast<unsigned char>(before[before.size() - suffix]) & 0xC0) == 0x80) --suffix;
    std::string_view inserted = std::string_view(now).substr(prefix, now.size() - prefix - suffix);

    std::string insert(singleLine(inserted));
    bool refused = !field.allowed.empty() && insert.find_first_not_of(field.allowed) != std::string::npos;
    refused = refused || !codePage_.canHold(insert);
    if (refused) insert.clear();
    std::string rest = before.substr(0, prefix) + before.substr(before.size() - suffix);
    std::size_t used = codePage_.byteLength(rest).value_or(0);
    // Only the insertion is cut, never the text around it: with a limit of 8 and 5 bytes kept, 3
    // remain.
    insert = codePage_.cutToLimit(insert, used < field.limit ? field.limit - used : 0);

    std::string result = before.substr(0, prefix) + insert + before.substr(before.size() - suffix);
    field.accepted = result;
    if (result == now) return std::nullopt;
    // The second value is the byte offset just after the inserted text.
    return Correction{result, prefix + insert.size()};
}

}  // namespace pinovasetting
