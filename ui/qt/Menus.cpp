/*
 * Rebuilds a Qt menu from model entries, calling itself for each popup so that commands at every
 * depth report to the same callback.
 */
#include "ui/qt/Menus.h"

namespace ui::qt {

void fillMenu(QMenu& menu, const std::vector<MenuEntry>& entries, const std::function<void(unsigned)>& chosen) {
    menu.clear();
    for (const MenuEntry& entry : entries) {
        const QString text = QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
        switch (entry.kind) {
        case platform::MenuItemKind::Separator: menu.addSeparator(); break;
        case platform::MenuItemKind::Popup: fillMenu(*menu.addMenu(text), entry.items, chosen); break;
        case platform::MenuItemKind::Command: {
            QAction* action = menu.addAction(text);
            action->setEnabled(entry.enabled);
            // Qt ignores setChecked() on an action that is not checkable, so this comes first;
            // unchecked entries stay plain.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            const unsigned command = entry.command;
            // Callback and id are captured by value because the action outlives this loop.
            QObject::connect(action, &QAction::triggered, &menu, [chosen, command] { chosen(command); });
            break;
        }
        }
    }
}

}  // namespace ui::qt
