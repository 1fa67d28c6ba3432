/*
 * Holds one constant table row per control kind and finds a row by keyword for the parser or by
 * enumerator for messages. The parser starts from a row's implied style, applies the flags of the
 * template, and then tests the type bits against the row's mask and allowed set. A new kind needs
 * its own row here, since both lookups scan this table and nothing else.
 */
#include "ControlKinds.h"

namespace rescomp {
namespace {

using namespace platform;

constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t focusable = child | WS_TABSTOP;

// Turns type values into a set with one bit per value, so the parser can test membership with one
// shift. SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2 and give 0b111. Values must stay below 32,
// the width of the word.
constexpr std::uint32_t types(std::initializer_list<std::uint32_t> values) {
    std::uint32_t bits = 0;
    for (std::uint32_t value : values)
        bits |= 1u << value;
    return bits;
}

// Radio buttons imply no WS_TABSTOP, so a template has to name it where the Tab key should stop. A
// picture implies no type bits: 0 would be SS_LEFT, which its set leaves out, so an image or a
// frame style must supply them. A mask of 0 turns the type check off.
constexpr ControlKindInfo kinds[] = {
    {"static", ControlKind::StaticText, "StaticText", StyleClass::Static, child | SS_LEFT, SS_TYPEMASK,
     types({SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE, SS_LEFTNOWORDWRAP}), false},
    {"groupbox", ControlKind::GroupBox, "GroupBox", StyleClass::Button, child | BS_GROUPBOX, BS_TYPEMASK,
     types({BS_GROUPBOX}), false},
    {"pushbutton", ControlKind::PushButton, "PushButton", StyleClass::Button, focusable | BS_PUSHBUTTON,
     BS_TYPEMASK, types({BS_PUSHBUTTON}), true},
    {"defpushbutton", ControlKind::DefaultPushButton, "DefaultPushButton", StyleClass::Button,
     focusable | BS_DEFPUSHBUTTON, BS_TYPEMASK, types({BS_DEFPUSHBUTTON}), true},
    {"checkbox", ControlKind::CheckBox, "CheckBox", StyleClass::Button, focusable | BS_CHECKBOX, BS_TYPEMASK,
     types({BS_CHECKBOX}), false},
    {"autocheckbox", ControlKind::AutoCheckBox, "AutoCheckBox", StyleClass::Button,
     focusable | BS_AUTOCHECKBOX, BS_TYPEMASK, types({BS_AUTOCHECKBOX}), false},
    {"radiobutton", ControlKind::RadioButton, "RadioButton", StyleClass::Button, child | BS_RADIOBUTTON,
     BS_TYPEMASK, types({BS_RADIOBUTTON}), false},
    {"autoradiobutton", ControlKind::AutoRadioButton, "AutoRadioButton", StyleClass::Button,
     child | BS_AUTORADIOBUTTON, BS_TYPEMASK, types({BS_AUTORADIOBUTTON}), false},
    {"edit", ControlKind::Edit, "Edit", StyleClass::Edit, focusable | ES_LEFT, 0, 0, false},
    {"dropdownlist", ControlKind::DropDownList, "DropDownList", StyleClass::ComboBox,
     focusable | CBS_DROPDOWNLIST, 0x3, types({CBS_DROPDOWNLIST}), false},
    {"dropdowncombo", ControlKind::DropDownCombo, "DropDownCombo", StyleClass::ComboBox,
     focusable | CBS_DROPDOWN, 0x3, types({CBS_DROPDOWN}), false},
    {"listbox", ControlKind::ListBox, "ListBox", StyleClass::ListBox, focusable, 0, 0, false},
    {"ipaddress", ControlKind::IpAddress, "IpAddress", std::nullopt, focusable, 0, 0, false},
    {"progress", ControlKind::ProgressBar, "ProgressBar", StyleClass::Progress, child, 0, 0, false},
    {"picture", ControlKind::Picture, "Picture", StyleClass::Static, child, SS_TYPEMASK,
     types({SS_ICON, SS_BITMAP, SS_BLACKRECT, SS_GRAYRECT, SS_WHITERECT, SS_BLACKFRAME, SS_GRAYFRAME,
            SS_WHITEFRAME, SS_ETCHEDHORZ, SS_ETCHEDVERT, SS_ETCHEDFRAME}),
     true},
    {"ownerdraw", ControlKind::OwnerDrawn, "OwnerDrawn", StyleClass::Static, child | SS_OWNERDRAW,
     SS_TYPEMASK, types({SS_OWNERDRAW}), false},
    {"listview", ControlKind::ListView, "ListView", StyleClass::ListView, focusable, 0, 0, false},
};

}  // namespace

const ControlKindInfo* findControlKind(std::string_view keyword) {
    for (const ControlKindInfo& info : kinds)
        if (info.keyword == keyword) return &info;
    return nullptr;
}

const ControlKindInfo& controlKindInfo(platform::ControlKind kind) {
    for (const ControlKindInfo& info : kinds)
        if (info.kind == kind) return info;
    // Reached just for a value without a row; the enumerators all have one, so this merely keeps
    // the returned reference valid.
    return kinds[0];
}

}  // namespace rescomp
