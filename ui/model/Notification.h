#pragma once
// What a control tells its dialog. The renderer and the tests produce these from user input;
// program-side changes produce only the ones the original controls send for them (an edit's
// text set by the program still sends TextUpdating and TextChanged).
namespace ui {

enum class Notification {
    Clicked,        // a button, or a menu command
    DoubleClicked,  // list boxes with LBS_NOTIFY, buttons
    SelectionChanged,
    TextUpdating,  // an edit's text has changed and is about to be shown
    TextChanged,   // an edit's or a combo's edit field's text has changed
    FocusGained,
    FocusLost,
};

}  // namespace ui
