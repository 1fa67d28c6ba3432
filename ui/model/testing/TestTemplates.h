/*
 * Defines a dialog template at compile time, so that model tests can build a dialog without
 * resource files. The ids in the enum name the rows of the control table, and tests pass the same
 * ids to the dialog. Several kinds appear twice with different styles, such as a sorted and an
 * unsorted list, to let a test contrast them.
 */
#pragma once
// A small dialog with one control of each kind the tests need.
#include "platform/resources/StyleFlags.h"
#include "platform/resources/Templates.h"

namespace ui::test {

using namespace platform;

// Each row starts from one of these two styles; the second adds the stop for the Tab key.
inline constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
inline constexpr std::uint32_t tab = child | WS_TABSTOP;

// These ids stay clear of 1 and 2, which the OK and Cancel rows use and which Win32 calls IDOK and
// IDCANCEL.
enum : int {
    kName = 10, kUpper = 11, kSecret = 12, kReadOnly = 13,
    kRadioA = 20, kRadioB = 21, kRadioC = 22, kOtherRadio = 23, kPlainRadio = 24,
    kCheck = 30, kList = 40, kQuietList = 41, kCombo = 42, kDrop = 43,
    kGo = 50, kOff = 51, kLabel = 60, kSurface = 70, kAddress = 80,
};

// Row order matters. WS_GROUP opens a group that lasts until the next one: A, B and C belong
// together, D and E follow, and the check box starts another. The label has no tab stop, which
// makes kName the first control the Tab key reaches.
inline constexpr ControlTemplate sampleControls[] = {
    {kLabel, ControlKind::StaticText, "&Name:", ImageKind::None, 0, child, 0, 5, 5, 40, 8},
    {kName, ControlKind::Edit, "", ImageKind::None, 0, tab | ES_AUTOHSCROLL, 0, 50, 5, 80, 12},
    {kUpper, ControlKind::Edit, "", ImageKind::None, 0, tab | ES_UPPERCASE, 0, 50, 20, 80, 12},
    {kSecret, ControlKind::Edit, "", ImageKind::None, 0, tab | ES_PASSWORD, 0, 50, 35, 80, 12},
    {kReadOnly, ControlKind::Edit, "fixed", ImageKind::None, 0, tab | ES_READONLY, 0, 50, 50, 80, 12},
    {kRadioA, ControlKind::AutoRadioButton, "A", ImageKind::None, 0, tab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 5, 70, 30, 10},
    {kRadioB, ControlKind::AutoRadioButton, "B", ImageKind::None, 0, child | BS_AUTORADIOBUTTON, 0, 40, 70, 30, 10},
    {kRadioC, ControlKind::AutoRadioButton, "C", ImageKind::None, 0, child | BS_AUTORADIOBUTTON, 0, 75, 70, 30, 10},
    {kOtherRadio, ControlKind::AutoRadioButton, "D", ImageKind::None, 0, tab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 5, 85, 30, 10},
    {kPlainRadio, ControlKind::RadioButton, "E", ImageKind::None, 0, child | BS_RADIOBUTTON, 0, 40, 85, 30, 10},
    {kCheck, ControlKind::AutoCheckBox, "Check", ImageKind::None, 0, tab | WS_GROUP | BS_AUTOCHECKBOX, 0, 5, 100, 50, 10},
    {kList, ControlKind::ListBox, "", ImageKind::None, 0, tab | LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 0, 5, 115, 80, 40},
    {kQuietList, ControlKind::ListBox, "", ImageKind::None, 0, tab | WS_VSCROLL, 0, 90, 115, 80, 40},
    {kCombo, ControlKind::DropDownCombo, "", ImageKind::None, 0, tab | CBS_DROPDOWN, 0, 5, 160, 80, 60},
    {kDrop, ControlKind::DropDownList, "", ImageKind::None, 0, tab | CBS_DROPDOWNLIST, 0, 90, 160, 80, 60},
    {kGo, ControlKind::PushButton, "&Go", ImageKind::None, 0, tab, 0, 5, 180, 50, 14},
    {kOff, ControlKind::PushButton, "Off", ImageKind::None, 0, tab | WS_DISABLED, 0, 60, 180, 50, 14},
    {1, ControlKind::DefaultPushButton, "OK", ImageKind::None, 0, tab | BS_DEFPUSHBUTTON, 0, 115, 180, 50, 14},
    {2, ControlKind::PushButton, "Cancel", ImageKind::None, 0, tab, 0, 170, 180, 50, 14},
    {kSurface, ControlKind::OwnerDrawn, "", ImageKind::None, 0, child | SS_OWNERDRAW, 0, 140, 5, 80, 40},
    {kAddress, ControlKind::IpAddress, "", ImageKind::None, 0, tab, 0, 140, 50, 80, 12},
};

// The rows fit the client area of 230 by 200 units: the bottom buttons end at 180 + 14 = 194, the
// rightmost at 170 + 50 = 220.
inline constexpr DialogTemplate sampleDialog{
    300, "Sample", "MS Shell Dlg", 8, 0, 0, 230, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0,
    sampleControls};

}  // namespace ui::test
