#pragma once
// Dialog and menu templates as the resource compiler lays them down in constant tables. All
// text is UTF-8 and NUL-terminated behind the view; positions and sizes are in dialog units.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/resources/StyleFlags.h"

namespace platform {

// Control id of the unnamed statics, labels and frames that code never addresses.
inline constexpr int unnamedControl = -1;

enum class ControlKind {
    StaticText,
    GroupBox,
    PushButton,
    DefaultPushButton,
    CheckBox,         // the owner checks and unchecks it
    AutoCheckBox,     // toggles itself on a click
    RadioButton,      // the owner checks and unchecks it
    AutoRadioButton,  // checks itself and unchecks the others of its group
    Edit,
    DropDownList,
    DropDownCombo,  // drop-down list with an edit field
    ListBox,
    IpAddress,
    ProgressBar,
    Picture,     // an icon, a bitmap, a frame or a rectangle
    OwnerDrawn,  // a surface the program paints itself
    ListView,
};

enum class ImageKind { None, Bitmap, Icon };

struct ControlTemplate {
    int id;  // unnamedControl or 0..65535
    ControlKind kind;
    std::string_view caption;
    ImageKind imageKind;  // a picture's or a push button's image
    unsigned imageId;
    std::uint32_t style;    // WS_ flags plus the class flags of the kind (BS_, ES_, SS_, ...)
    std::uint32_t exStyle;  // WS_EX_ flags
    int x, y, cx, cy;

    // True when every bit of `flags` is set; meant for single-bit flags such as ES_PASSWORD.
    constexpr bool hasStyle(std::uint32_t flags) const { return (style & flags) == flags; }
};

struct DialogTemplate {
    unsigned id;
    std::string_view caption;
    std::string_view fontName;  // empty: the desktop's dialog font
    unsigned fontSize;          // points; 0 with an empty font name
    int x, y, cx, cy;
    std::uint32_t style;  // WS_ and DS_ flags
    std::uint32_t exStyle;
    unsigned menuId;                            // 0: no menu bar
    std::span<const ControlTemplate> controls;  // in tab order

    // The first control with this id (linear: a dialog holds a few dozen controls).
    constexpr const ControlTemplate* control(int controlId) const {
        for (const ControlTemplate& c : controls)
            if (c.id == controlId) return &c;
        return nullptr;
    }
    constexpr bool hasStyle(std::uint32_t flags) const { return (style & flags) == flags; }
};

enum class MenuItemKind { Command, Separator, Popup };

struct MenuItem {
    MenuItemKind kind;
    unsigned command;                 // Command only
    std::string_view text;            // Command and Popup; mnemonic ampersands kept
    std::span<const MenuItem> items;  // Popup only
};

struct MenuTemplate {
    unsigned id;
    std::span<const MenuItem> items;
};

}  // namespace platform
