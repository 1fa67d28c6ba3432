#pragma once
// One language file as the parser reads it, before it becomes constant tables.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/resources/Templates.h"

namespace rescomp {

struct StringDef {
    std::string text;
    int line = 0;
};

struct ControlDef {
    int id = platform::unnamedControl;
    platform::ControlKind kind = platform::ControlKind::StaticText;
    std::string caption;
    platform::ImageKind imageKind = platform::ImageKind::None;
    unsigned imageId = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int line = 0;
};

struct DialogDef {
    std::string caption;
    std::string fontName;
    unsigned fontSize = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    unsigned menuId = 0;
    std::vector<ControlDef> controls;
    int line = 0;
};

struct MenuItemDef {
    platform::MenuItemKind kind = platform::MenuItemKind::Command;
    unsigned command = 0;
    std::string text;
    std::vector<MenuItemDef> items;
    int line = 0;
};

struct MenuDef {
    std::vector<MenuItemDef> items;
    int line = 0;
};

struct ImageDef {
    std::string path;  // as found on disk, for the dependency file
    std::vector<std::uint8_t> bytes;
    int line = 0;
};

struct LanguageFile {
    std::string path;
    std::string tag;  // from the file name: en, ja, zh_TW, es_MX, ...
    std::map<unsigned, StringDef> strings;
    std::map<unsigned, DialogDef> dialogs;
    std::map<unsigned, MenuDef> menus;
    std::map<unsigned, ImageDef> bitmaps;
    std::map<unsigned, ImageDef> icons;
};

}  // namespace rescomp
