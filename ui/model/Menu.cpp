/*
 * Copies a menu template's tree into entries that can be changed, and looks commands up in that
 * tree recursively.
 */
#include "ui/model/Menu.h"

namespace ui {
namespace {

std::vector<MenuEntry> entriesOf(std::span<const platform::MenuItem> items) {
    std::vector<MenuEntry> entries;
    for (const platform::MenuItem& item : items)
        entries.push_back(MenuEntry{item.kind, item.command, std::string(item.text), true, false, entriesOf(item.items)});
    return entries;
}

// A template, so that the const and the mutable find share one search. It goes depth first: a
// popup's items come before the entries after it.
template <typename Entries>
auto findIn(Entries& entries, unsigned command) -> decltype(&entries.front()) {
    for (auto& entry : entries) {
        if (entry.kind == platform::MenuItemKind::Command && entry.command == command) return &entry;
        if (auto* found = findIn(entry.items, command)) return found;
    }
    return nullptr;
}

}  // namespace

Menu::Menu(const platform::MenuTemplate& resource) : entries_(entriesOf(resource.items)) {}

MenuEntry* Menu::find(unsigned command) { return findIn(entries_, command); }

const MenuEntry* Menu::find(unsigned command) const { return findIn(entries_, command); }

void Menu::appendSeparator() {
    MenuEntry separator;
    separator.kind = platform::MenuItemKind::Separator;
    entries_.push_back(std::move(separator));
}

Menu Menu::subMenu(std::size_t index) const {
    Menu menu;
    // The items are copied, so changes to the result do not reach this menu; an index past the end
    // gives an empty menu.
    if (index < entries_.size()) menu.entries_ = entries_[index].items;
    return menu;
}

}  // namespace ui
