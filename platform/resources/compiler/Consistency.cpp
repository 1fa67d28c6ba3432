/*
 * Reports where the language files of one program drift apart or name things that do not exist.
 * checkReferences looks inside a single file, while checkSameIds holds the other files against a
 * base file. Top-level tables go straight through compareKeys; compareDialogs and compareMenus
 * then flatten the entries that both files define into maps by id and pass those through the same
 * function. Nothing is returned or changed: faults go to the shared Diagnostics, whose error count
 * is the result.
 */
#include "Consistency.h"

#include <map>
#include <string>

#include "ControlKinds.h"

namespace rescomp {
namespace {

// find_last_of gives npos for a path without '/', and npos + 1 wraps to 0, so a bare name comes
// back whole; "res/de.res" gives "de.res".
std::string fileName(const LanguageFile& file) {
    return file.path.substr(file.path.find_last_of('/') + 1);
}

// Reports the keys of `base` that `other` lacks, at the line of base's definition, and the keys
// of `other` that base lacks, at other's line. `label` names a key ("string 155").
template <typename Map, typename Label>
void compareKeys(const Map& base, const LanguageFile& baseFile, const Map& other,
                 const LanguageFile& otherFile, Label label, Diagnostics& diagnostics) {
    // With base ids 1, 2, 3 and other ids 1, 3, 4, this loop reports 2 against the base file and
    // the next one reports 4 against the other file. Ids found on both sides pass without a look
    // at their contents.
    for (const auto& [key, def] : base)
        if (!other.count(key))
            diagnostics.error(baseFile.path, def.line, label(key) + " is missing in " + fileName(otherFile));
    for (const auto& [key, def] : other)
        if (!base.count(key))
            diagnostics.error(otherFile.path, def.line,
                              label(key) + " is not defined in " + fileName(baseFile));
}

struct ControlEntry {
    platform::ControlKind kind;
    int line;
};

// The controls that have an id, sorted by it. Unnamed ones are left out because they share the id
// -1 and cannot be matched between files. emplace keeps the first of two equal ids.
std::map<int, ControlEntry> namedControls(const DialogDef& dialog) {
    std::map<int, ControlEntry> controls;
    for (const ControlDef& control : dialog.controls)
        if (control.id != platform::unnamedControl)
            controls.emplace(control.id, ControlEntry{control.kind, control.line});
    return controls;
}

struct CommandEntry {
    int line;
};

// Gathers the commands of all nesting levels into one map, so a command that moved to another
// popup or place does not count as a difference. A command listed twice keeps the line found
// first.
void collectCommands(const std::vector<MenuItemDef>& items, std::map<unsigned, CommandEntry>& commands) {
    for (const MenuItemDef& item : items) {
        if (item.kind == platform::MenuItemKind::Command)
            commands.emplace(item.command, CommandEntry{item.line});
        collectCommands(item.items, commands);
    }
}

std::map<unsigned, CommandEntry> commandsOf(const MenuDef& menu) {
    std::map<unsigned, CommandEntry> commands;
    collectCommands(menu.items, commands);
    return commands;
}

void compareDialogs(const LanguageFile& base, const LanguageFile& other, Diagnostics& diagnostics) {
    for (const auto& [id, dialog] : base.dialogs) {
        const auto it = other.dialogs.find(id);
        // checkSameIds has already reported a dialog that other lacks.
        if (it == other.dialogs.end()) continue;
        const std::map<int, ControlEntry> baseControls = namedControls(dialog);
        const std::map<int, ControlEntry> otherControls = namedControls(it->second);
        const std::string dialogId = std::to_string(id);
        compareKeys(
            baseControls, base, otherControls, other,
            [&](int control) { return "control " + std::to_string(control) + " of dialog " + dialogId; },
            diagnostics);
        for (const auto& [control, entry] : otherControls) {
            const auto match = baseControls.find(control);
            // A control absent from base was reported by compareKeys above, so just the ids on
            // both sides are compared by kind.
            if (match != baseControls.end() && match->second.kind != entry.kind)
                diagnostics.error(other.path, entry.line,
                                  "control " + std::to_string(control) + " of dialog " + dialogId + " is '" +
                                      std::string(controlKindInfo(entry.kind).keyword) + "' here but '" +
                                      std::string(controlKindInfo(match->second.kind).keyword) + "' in " +
                                      fileName(base));
        }
        if (dialog.menuId != it->second.menuId)
            diagnostics.error(other.path, it->second.line,
                              "dialog " + dialogId + " has another menu than in " + fileName(base));
    }
}

void compareMenus(const LanguageFile& base, const LanguageFile& other, Diagnostics& diagnostics) {
    for (const auto& [id, menu] : base.menus) {
        const auto it = other.menus.find(id);
        if (it == other.menus.end()) continue;
        const std::string menuId = std::to_string(id);
        compareKeys(
            commandsOf(menu), base, commandsOf(it->second), other,
            [&](unsigned command) { return "command " + std::to_string(command) + " of menu " + menuId; },
            diagnostics);
    }
}

}  // namespace

void checkReferences(const LanguageFile& file, Diagnostics& diagnostics) {
    for (const auto& [id, dialog] : file.dialogs) {
        if (dialog.menuId != 0 && !file.menus.count(dialog.menuId))
            diagnostics.error(file.path, dialog.line,
                              "dialog " + std::to_string(id) + " names menu " +
                                  std::to_string(dialog.menuId) + ", which is not defined");
        for (const ControlDef& control : dialog.controls) {
            if (control.imageKind == platform::ImageKind::None) continue;
            const bool icon = control.imageKind == platform::ImageKind::Icon;
            // Both tables have the same type, so the conditional yields a reference to one of
            // them, not a copy. Icon 5 and bitmap 5 are separate ids.
            if (!(icon ? file.icons : file.bitmaps).count(control.imageId))
                diagnostics.error(file.path, control.line,
                                  std::string(icon ? "icon " : "bitmap ") + std::to_string(control.imageId) +
                                      " is not defined");
        }
    }
}

void checkSameIds(const std::vector<LanguageFile>& files, const LanguageFile& base,
                  Diagnostics& diagnostics) {
    const auto label = [](const char* what) {
        return [what](unsigned id) { return std::string(what) + " " + std::to_string(id); };
    };
    for (const LanguageFile& other : files) {
        // The base is recognised by its address, so it has to be an element of `files`; an equal
        // copy would be compared like any other file.
        if (&other == &base) continue;
        compareKeys(base.strings, base, other.strings, other, label("string"), diagnostics);
        compareKeys(base.dialogs, base, other.dialogs, other, label("dialog"), diagnostics);
        compareKeys(base.menus, base, other.menus, other, label("menu"), diagnostics);
        compareKeys(base.bitmaps, base, other.bitmaps, other, label("bitmap"), diagnostics);
        compareKeys(base.icons, base, other.icons, other, label("icon"), diagnostics);
        compareDialogs(base, other, diagnostics);
        compareMenus(base, other, diagnostics);
    }
}

}  // namespace rescomp
