/*
 * Defines the style flags once, in a macro list, and expands that list twice: into a typed
 * constant per flag, for code that builds style words, and into the styleFlags array, for code
 * that goes between names and numbers at run time. Since both come from the same rows, a name and
 * its value cannot drift apart. The third column puts each flag in a StyleClass, without which a
 * number cannot be read back. The helper macros are undefined at the end, so users of the header
 * see only the constants, the enum, the struct and the array.
 */
#pragma once
// Window, dialog and control style flags by the names and numeric values of the platform the
// templates were designed on, so that a template can be written down exactly as it was drawn.
// Values of different control classes overlap (ES_PASSWORD and BS_LEFTTEXT are both 0x20): a
// flag only means something for its own class, which `StyleClass` records.
#include <cstdint>
#include <string_view>

namespace platform {

// Says which set of flags a number belongs to. The bit 0x10 alone is ES_LOWERCASE for an edit
// field, CBS_OWNERDRAWFIXED for a combo box and LVS_SORTASCENDING for a list view. The enumerators
// must be spelled like the third column of the list, because the table macro puts that word after
// `StyleClass::`; a row with an unknown class does not compile.
enum class StyleClass {
    // Apart from the zero WS_OVERLAPPED, these values lie in the upper 16 bits, which lets them
    // share a word with the flags of a control class. Some are combinations: WS_CAPTION 0x00C00000
    // is WS_BORDER 0x00800000 with WS_DLGFRAME 0x00400000. Two bits have two names each:
    // 0x00020000 is WS_GROUP and WS_MINIMIZEBOX, 0x00010000 is WS_TABSTOP and WS_MAXIMIZEBOX.
    Window,    // WS_: any window; the style word
    // A separate word, so equal numbers do not clash with the style word: WS_EX_STATICEDGE and
    // WS_GROUP are both 0x00020000.
    WindowEx,  // WS_EX_: any window; the extended style word
    // DS_SHELLFONT 0x48 is DS_SETFONT 0x40 with DS_FIXEDSYS 0x08, so a test for it must find both
    // bits, not just one.
    Dialog,    // DS_
    // The low four bits hold a number, not separate flags: BS_AUTOCHECKBOX is 3, which also
    // contains the bits of 1 and 2. Mask with BS_TYPEMASK and compare: 0x2003 & 0x0F gives 3, and
    // the remaining 0x2000 is BS_MULTILINE. The alignments work alike, BS_CENTER 0x300 being
    // BS_LEFT and BS_RIGHT together.
    Button,    // BS_
    // ES_LEFT is zero and leaves no bit to test; it applies when neither ES_CENTER nor ES_RIGHT is
    // set.
    Edit,      // ES_
    // The kind is a number under SS_TYPEMASK: 0x20E & 0x1F gives 0x0E, SS_BITMAP, and leaves
    // 0x200, SS_CENTERIMAGE. The ellipsis styles form a field as well, since SS_WORDELLIPSIS
    // 0xC000 contains the bits of the other two.
    Static,    // SS_
    // The low two bits are one choice: CBS_DROPDOWNLIST 3 contains both CBS_SIMPLE 1 and
    // CBS_DROPDOWN 2, so compare them as a whole. 0x103 is a sorted drop-down list.
    ComboBox,  // CBS_
    // LBS_STANDARD reaches into the window bits: 0x00A00003 is LBS_NOTIFY 1, LBS_SORT 2,
    // WS_VSCROLL 0x00200000 and WS_BORDER 0x00800000.
    ListBox,   // LBS_
    // The view is the number under LVS_TYPEMASK: 0x4005 & 3 gives 1, LVS_REPORT, and leaves
    // LVS_NOCOLUMNHEADER and LVS_SINGLESEL. The mask has the same value as LVS_LIST, so 3 matches
    // two names.
    ListView,  // LVS_
    // Both flags are single bits and combine freely, as 0x5.
    Progress,  // PBS_
};

// X(name, value, class): the one list from which the constants and the name table are made.
#define PINOVA_STYLE_FLAGS(X)                                   \
    X(WS_OVERLAPPED, 0x00000000, Window)                        \
    X(WS_POPUP, 0x80000000, Window)                             \
    X(WS_CHILD, 0x40000000, Window)                             \
    X(WS_MINIMIZE, 0x20000000, Window)                          \
    X(WS_VISIBLE, 0x10000000, Window)                           \
    X(WS_DISABLED, 0x08000000, Window)                          \
    X(WS_CLIPSIBLINGS, 0x04000000, Window)                      \
    X(WS_CLIPCHILDREN, 0x02000000, Window)                      \
    X(WS_MAXIMIZE, 0x01000000, Window)                          \
    X(WS_CAPTION, 0x00C00000, Window)                           \
    X(WS_BORDER, 0x00800000, Window)                            \
    X(WS_DLGFRAME, 0x00400000, Window)                          \
    X(WS_VSCROLL, 0x00200000, Window)                           \
    X(WS_HSCROLL, 0x00100000, Window)                           \
    X(WS_SYSMENU, 0x00080000, Window)                           \
    X(WS_THICKFRAME, 0x00040000, Window)                        \
    X(WS_GROUP, 0x00020000, Window)                             \
    X(WS_TABSTOP, 0x00010000, Window)                           \
    X(WS_MINIMIZEBOX, 0x00020000, Window)                       \
    X(WS_MAXIMIZEBOX, 0x00010000, Window)                       \
    X(WS_POPUPWINDOW, 0x80880000, Window)                       \
    X(WS_OVERLAPPEDWINDOW, 0x00CF0000, Window)                  \
    X(WS_EX_DLGMODALFRAME, 0x00000001, WindowEx)                \
    X(WS_EX_NOPARENTNOTIFY, 0x00000004, WindowEx)               \
    X(WS_EX_TOPMOST, 0x00000008, WindowEx)                      \
    X(WS_EX_ACCEPTFILES, 0x00000010, WindowEx)                  \
    X(WS_EX_TRANSPARENT, 0x00000020, WindowEx)                  \
    X(WS_EX_TOOLWINDOW, 0x00000080, WindowEx)                   \
    X(WS_EX_WINDOWEDGE, 0x00000100, WindowEx)                   \
    X(WS_EX_CLIENTEDGE, 0x00000200, WindowEx)                   \
    X(WS_EX_CONTEXTHELP, 0x00000400, WindowEx)                  \
    X(WS_EX_RIGHT, 0x00001000, WindowEx)                        \
    X(WS_EX_STATICEDGE, 0x00020000, WindowEx)                   \
    X(WS_EX_APPWINDOW, 0x00040000, WindowEx)                    \
    X(DS_ABSALIGN, 0x00000001, Dialog)                          \
    X(DS_SYSMODAL, 0x00000002, Dialog)                          \
    X(DS_3DLOOK, 0x00000004, Dialog)                            \
    X(DS_FIXEDSYS, 0x00000008, Dialog)                          \
    X(DS_NOFAILCREATE, 0x00000010, Dialog)                      \
    X(DS_LOCALEDIT, 0x00000020, Dialog)                         \
    X(DS_SETFONT, 0x00000040, Dialog)                           \
    X(DS_MODALFRAME, 0x00000080, Dialog)                        \
    X(DS_NOIDLEMSG, 0x00000100, Dialog)                         \
    X(DS_SETFOREGROUND, 0x00000200, Dialog)                     \
    X(DS_CONTROL, 0x00000400, Dialog)                           \
    X(DS_CENTER, 0x00000800, Dialog)                            \
    X(DS_CENTERMOUSE, 0x00001000, Dialog)                       \
    X(DS_CONTEXTHELP, 0x00002000, Dialog)                       \
    X(DS_SHELLFONT, 0x00000048, Dialog)                         \
    X(BS_PUSHBUTTON, 0x00000000, Button)                        \
    X(BS_DEFPUSHBUTTON, 0x00000001, Button)                     \
    X(BS_CHECKBOX, 0x00000002, Button)                          \
    X(BS_AUTOCHECKBOX, 0x00000003, Button)                      \
    X(BS_RADIOBUTTON, 0x00000004, Button)                       \
    X(BS_3STATE, 0x00000005, Button)                            \
    X(BS_AUTO3STATE, 0x00000006, Button)                        \
    X(BS_GROUPBOX, 0x00000007, Button)                          \
    X(BS_AUTORADIOBUTTON, 0x00000009, Button)                   \
    X(BS_OWNERDRAW, 0x0000000B, Button)                         \
    X(BS_TYPEMASK, 0x0000000F, Button)                          \
    X(BS_LEFTTEXT, 0x00000020, Button)                          \
    X(BS_TEXT, 0x00000000, Button)                              \
    X(BS_ICON, 0x00000040, Button)                              \
    X(BS_BITMAP, 0x00000080, Button)                            \
    X(BS_LEFT, 0x00000100, Button)                              \
    X(BS_RIGHT, 0x00000200, Button)                             \
    X(BS_CENTER, 0x00000300, Button)                            \
    X(BS_TOP, 0x00000400, Button)                               \
    X(BS_BOTTOM, 0x00000800, Button)                            \
    X(BS_VCENTER, 0x00000C00, Button)                           \
    X(BS_PUSHLIKE, 0x00001000, Button)                          \
    X(BS_MULTILINE, 0x00002000, Button)                         \
    X(BS_NOTIFY, 0x00004000, Button)                            \
    X(BS_FLAT, 0x00008000, Button)                              \
    X(ES_LEFT, 0x00000000, Edit)                                \
    X(ES_CENTER, 0x00000001, Edit)                              \
    X(ES_RIGHT, 0x00000002, Edit)                               \
    X(ES_MULTILINE, 0x00000004, Edit)                           \
    X(ES_UPPERCASE, 0x00000008, Edit)                           \
    X(ES_LOWERCASE, 0x00000010, Edit)                           \
    X(ES_PASSWORD, 0x00000020, Edit)                            \
    X(ES_AUTOVSCROLL, 0x00000040, Edit)                         \
    X(ES_AUTOHSCROLL, 0x00000080, Edit)                         \
    X(ES_NOHIDESEL, 0x00000100, Edit)                           \
    X(ES_OEMCONVERT, 0x00000400, Edit)                          \
    X(ES_READONLY, 0x00000800, Edit)                            \
    X(ES_WANTRETURN, 0x00001000, Edit)                          \
    X(ES_NUMBER, 0x00002000, Edit)                              \
    X(SS_LEFT, 0x00000000, Static)                              \
    X(SS_CENTER, 0x00000001, Static)                            \
    X(SS_RIGHT, 0x00000002, Static)                             \
    X(SS_ICON, 0x00000003, Static)                              \
    X(SS_BLACKRECT, 0x00000004, Static)                         \
    X(SS_GRAYRECT, 0x00000005, Static)                          \
    X(SS_WHITERECT, 0x00000006, Static)                         \
    X(SS_BLACKFRAME, 0x00000007, Static)                        \
    X(SS_GRAYFRAME, 0x00000008, Static)                         \
    X(SS_WHITEFRAME, 0x00000009, Static)                        \
    X(SS_SIMPLE, 0x0000000B, Static)                            \
    X(SS_LEFTNOWORDWRAP, 0x0000000C, Static)                    \
    X(SS_OWNERDRAW, 0x0000000D, Static)                         \
    X(SS_BITMAP, 0x0000000E, Static)                            \
    X(SS_ETCHEDHORZ, 0x00000010, Static)                        \
    X(SS_ETCHEDVERT, 0x00000011, Static)                        \
    X(SS_ETCHEDFRAME, 0x00000012, Static)                       \
    X(SS_TYPEMASK, 0x0000001F, Static)                          \
    X(SS_NOPREFIX, 0x00000080, Static)                          \
    X(SS_NOTIFY, 0x00000100, Static)                            \
    X(SS_CENTERIMAGE, 0x00000200, Static)                       \
    X(SS_RIGHTJUST, 0x00000400, Static)                         \
    X(SS_REALSIZEIMAGE, 0x00000800, Static)                     \
    X(SS_SUNKEN, 0x00001000, Static)                            \
    X(SS_ENDELLIPSIS, 0x00004000, Static)                       \
    X(SS_PATHELLIPSIS, 0x00008000, Static)                      \
    X(SS_WORDELLIPSIS, 0x0000C000, Static)                      \
    X(CBS_SIMPLE, 0x00000001, ComboBox)                         \
    X(CBS_DROPDOWN, 0x00000002, ComboBox)                       \
    X(CBS_DROPDOWNLIST, 0x00000003, ComboBox)                   \
    X(CBS_OWNERDRAWFIXED, 0x00000010, ComboBox)                 \
    X(CBS_OWNERDRAWVARIABLE, 0x00000020, ComboBox)              \
    X(CBS_AUTOHSCROLL, 0x00000040, ComboBox)                    \
    X(CBS_OEMCONVERT, 0x00000080, ComboBox)                     \
    X(CBS_SORT, 0x00000100, ComboBox)                           \
    X(CBS_HASSTRINGS, 0x00000200, ComboBox)                     \
    X(CBS_NOINTEGRALHEIGHT, 0x00000400, ComboBox)               \
    X(CBS_DISABLENOSCROLL, 0x00000800, ComboBox)                \
    X(CBS_UPPERCASE, 0x00002000, ComboBox)                      \
    X(CBS_LOWERCASE, 0x00004000, ComboBox)                      \
    X(LBS_NOTIFY, 0x00000001, ListBox)                          \
    X(LBS_SORT, 0x00000002, ListBox)                            \
    X(LBS_NOREDRAW, 0x00000004, ListBox)                        \
    X(LBS_MULTIPLESEL, 0x00000008, ListBox)                     \
    X(LBS_OWNERDRAWFIXED, 0x00000010, ListBox)                  \
    X(LBS_OWNERDRAWVARIABLE, 0x00000020, ListBox)               \
    X(LBS_HASSTRINGS, 0x00000040, ListBox)                      \
    X(LBS_USETABSTOPS, 0x00000080, ListBox)                     \
    X(LBS_NOINTEGRALHEIGHT, 0x00000100, ListBox)                \
    X(LBS_MULTICOLUMN, 0x00000200, ListBox)                     \
    X(LBS_WANTKEYBOARDINPUT, 0x00000400, ListBox)               \
    X(LBS_EXTENDEDSEL, 0x00000800, ListBox)                     \
    X(LBS_DISABLENOSCROLL, 0x00001000, ListBox)                 \
    X(LBS_NODATA, 0x00002000, ListBox)                          \
    X(LBS_NOSEL, 0x00004000, ListBox)                           \
    X(LBS_STANDARD, 0x00A00003, ListBox)                        \
    X(LVS_ICON, 0x00000000, ListView)                           \
    X(LVS_REPORT, 0x00000001, ListView)                         \
    X(LVS_SMALLICON, 0x00000002, ListView)                      \
    X(LVS_LIST, 0x00000003, ListView)                           \
    X(LVS_TYPEMASK, 0x00000003, ListView)                       \
    X(LVS_SINGLESEL, 0x00000004, ListView)                      \
    X(LVS_SHOWSELALWAYS, 0x00000008, ListView)                  \
    X(LVS_SORTASCENDING, 0x00000010, ListView)                  \
    X(LVS_SORTDESCENDING, 0x00000020, ListView)                 \
    X(LVS_SHAREIMAGELISTS, 0x00000040, ListView)                \
    X(LVS_NOLABELWRAP, 0x00000080, ListView)                    \
    X(LVS_AUTOARRANGE, 0x00000100, ListView)                    \
    X(LVS_EDITLABELS, 0x00000200, ListView)                     \
    X(LVS_OWNERDRAWFIXED, 0x00000400, ListView)                 \
    X(LVS_ALIGNLEFT, 0x00000800, ListView)                      \
    X(LVS_OWNERDATA, 0x00001000, ListView)                      \
    X(LVS_NOSCROLL, 0x00002000, ListView)                       \
    X(LVS_NOCOLUMNHEADER, 0x00004000, ListView)                 \
    X(LVS_NOSORTHEADER, 0x00008000, ListView)                   \
    X(PBS_SMOOTH, 0x00000001, Progress)                         \
    X(PBS_VERTICAL, 0x00000004, Progress)

// `inline` lets many source files include the header and share one definition. The fixed unsigned
// type keeps WS_POPUP, 0x80000000, from becoming negative. The class column is not needed here and
// is ignored.
#define PINOVA_STYLE_CONSTANT(name, value, cls) inline constexpr std::uint32_t name = value;
// Arguments are macro-expanded before they are put in place, so a macro that already bears one of
// these names, as the Windows headers define them, would replace the name with its number and
// break the declaration.
PINOVA_STYLE_FLAGS(PINOVA_STYLE_CONSTANT)
#undef PINOVA_STYLE_CONSTANT

struct StyleFlag {
    // Views a string literal, so it stays valid for the whole run and may be kept without copying.
    std::string_view name;
    // May be zero, as for WS_OVERLAPPED or BS_TEXT. Then `(word & value) != 0` never holds and
    // `(word & value) == value` always does, so neither test tells whether such a flag was meant.
    std::uint32_t value;
    // Needed beside the value to find a name, though the pair is still not unique: BS_PUSHBUTTON
    // and BS_TEXT are both zero in Button.
    StyleClass styleClass;
};

// `#name` makes the text from the same word that names the constant. The row for BS_FLAT becomes
// StyleFlag{"BS_FLAT", 0x00008000, StyleClass::Button} and a comma, which is also allowed after
// the last element.
#define PINOVA_STYLE_ENTRY(name, value, cls) StyleFlag{#name, value, StyleClass::cls},
// The size follows from the list, so a new row needs no count changed. Entries keep the list's
// order, which is sorted neither by name nor by value: WS_OVERLAPPED, zero, is followed by
// WS_POPUP, 0x80000000. A search has to scan and cannot bisect, and where two entries share class
// and value, a forward scan meets the earlier row first, WS_GROUP before WS_MINIMIZEBOX.
inline constexpr StyleFlag styleFlags[] = {PINOVA_STYLE_FLAGS(PINOVA_STYLE_ENTRY)};
#undef PINOVA_STYLE_ENTRY
#undef PINOVA_STYLE_FLAGS

}  // namespace platform
