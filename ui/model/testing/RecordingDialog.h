/*
 * Logs what reaches the dialog's virtual hooks so that tests can compare the exact sequence.
 * Command notifications still go on to Dialog, while timer ticks and the after-event hook are only
 * recorded.
 */
#pragma once
// A dialog that writes down every notification it receives, as "id:what".
#include <string>
#include <vector>

#include "ui/model/Dialog.h"

namespace ui::test {

inline const char* nameOf(Notification n) {
    switch (n) {
    case Notification::Clicked: return "clicked";
    case Notification::DoubleClicked: return "double";
    case Notification::SelectionChanged: return "selchange";
    case Notification::TextUpdating: return "update";
    case Notification::TextChanged: return "change";
    case Notification::FocusGained: return "setfocus";
    case Notification::FocusLost: return "killfocus";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

class RecordingDialog : public Dialog {
public:
    using Dialog::Dialog;
    std::vector<std::string> log;
    int afterEvents = 0;
    // When true, Enter is logged and reported as handled; when false, it leaves no log entry.
    bool takeEnterIn = false;
    std::vector<unsigned> timerTicks;

    void clearLog() { log.clear(); }

protected:
    void onCommand(int id, Notification n) override {
        // Logged before the base class acts, so notifications it sets off in turn appear after
        // this one.
        log.push_back(std::to_string(id) + ":" + nameOf(n));
        Dialog::onCommand(id, n);
    }
    bool onEnterKey(int focusId) override {
        if (!takeEnterIn) return false;
        log.push_back(std::to_string(focusId) + ":enter");
        return true;
    }
    void onTimer(unsigned timerId) override { timerTicks.push_back(timerId); }
    void afterEvent() override { ++afterEvents; }
};

}  // namespace ui::test
