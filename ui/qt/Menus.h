#pragma once
// Qt menus filled from model menus: separators, popups and command items with their
// enabled and checked state; a chosen command item reports its command id.
#include <QMenu>
#include <functional>
#include <vector>

#include "ui/model/Menu.h"

namespace ui::qt {

// Replaces what `menu` holds with `entries`.
void fillMenu(QMenu& menu, const std::vector<MenuEntry>& entries, const std::function<void(unsigned)>& chosen);

}  // namespace ui::qt
