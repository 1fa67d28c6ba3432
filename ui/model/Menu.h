#pragma once
// A menu built from a menu template: command items with their enabled and checked state,
// separators and popups, addressed by command id.
#include <string>
#include <vector>

#include "platform/resources/Templates.h"

namespace ui {

struct MenuEntry {
    platform::MenuItemKind kind = platform::MenuItemKind::Command;
    unsigned command = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuEntry> items;  // Popup only
};

class Menu {
public:
    Menu() = default;
    explicit Menu(const platform::MenuTemplate& resource);

    std::vector<MenuEntry>& entries() { return entries_; }
    const std::vector<MenuEntry>& entries() const { return entries_; }
    // The first command item with this id at any depth; nullptr when none.
    MenuEntry* find(unsigned command);
    const MenuEntry* find(unsigned command) const;
    void append(MenuEntry entry) { entries_.push_back(std::move(entry)); }
    void appendSeparator();
    // The popup at `index`, as TrackPopupMenu is usually given one of a menu bar's popups.
    Menu subMenu(std::size_t index) const;

private:
    std::vector<MenuEntry> entries_;
};

}  // namespace ui
