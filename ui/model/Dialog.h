#pragma once
// A dialog built from its template: its controls by id, its window state, and the handlers a
// program overrides. Renderers and tests drive it only through the user* operations, which
// behave as the original dialog manager does (disabled controls take nothing, automatic
// buttons check themselves, Enter presses the default button, Escape cancels).
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/Templates.h"
#include "ui/model/Control.h"
#include "ui/model/Desktop.h"
#include "ui/model/Ids.h"
#include "ui/model/Menu.h"
#include "ui/model/Painter.h"

namespace ui {

// ActivePage: a property sheet shows another of its pages.
enum class WindowChange { Caption, Visibility, Minimized, Focus, Icon, Menu, Foreground, Ended, ActivePage };

// The renderer's side: told of every change it has to show.
class DialogView {
public:
    virtual void controlChanged(int id, Change change) = 0;
    virtual void windowChanged(WindowChange change) = 0;

protected:
    ~DialogView() = default;
};

class Dialog : private ControlOwner {
public:
    Dialog(const platform::DialogTemplate& resource, Desktop& desktop);
    // A derived dialog cleans up its own state in its destructor: the base only stops the
    // timers and tells the host that the window goes.
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const platform::DialogTemplate& resource() const { return *resource_; }
    Desktop& desktop() { return desktop_; }

    // The control with this id; the id must be one of the template's.
    Control& control(int id);
    const Control& control(int id) const;
    Control* find(int id);
    const Control* find(int id) const;
    // Every control in template (tab) order, unnamed ones included.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // --- life cycle
    int doModal();          // through the host; returns the result
    void createModeless();  // through the host; returns at once
    // Runs the initialisation once (the host calls it before showing the window).
    void initialize();
    void endDialog(int result);
    void destroy();  // a modeless dialog's end
    bool initialized() const { return initialized_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }

    // --- window state
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    bool visible() const { return visible_; }
    void show(bool visible);
    bool minimized() const { return minimized_; }
    void setMinimized(bool minimized);
    void bringToFront();  // shows the window in its normal state and raises it
    unsigned foregroundRequests() const { return foregroundRequests_; }
    int focus() const { return focus_; }  // id of the focused control; 0 when none
    void setFocus(int id);                // sends FocusLost / FocusGained as a click would
    int defaultId() const { return defaultId_; }
    void setDefaultId(int id) { defaultId_ = id; }
    unsigned icon() const { return icon_; }
    void setIcon(unsigned iconId);
    // Items that the program adds to the window's system menu; their commands reach
    // onSystemCommand. A renderer offers them wherever the window's menu is offered.
    Menu& systemMenu() { return systemMenu_; }
    const Menu& systemMenu() const { return systemMenu_; }
    void systemMenuChanged() { windowChanged(WindowChange::Menu); }
    // The menu bar of the template's menu id, when the program gave one.
    Menu* menuBar() { return menuBar_ ? menuBar_.get() : nullptr; }
    void setMenuBar(Menu menu);

    void setView(DialogView* view) { view_ = view; }

    // --- helpers of the original dialog
    void checkRadioButton(int first, int last, int checkedId);
    int checkedRadioButton(int first, int last) const;  // 0 when none
    int messageBox(std::string text, std::string caption, MessageIcon icon = MessageIcon::None,
                   MessageButtons buttons = MessageButtons::Ok);
    void setTimer(unsigned timerId, std::chrono::milliseconds interval);  // restarts a running one
    void killTimer(unsigned timerId);

    // The renderer's request to paint owner-drawn control `id`.
    void paint(int id, Painter& painter) { onPaint(id, painter); }

    // --- the user's input. False when the control is missing, hidden or disabled, or
    // cannot take the input.
    bool userClick(int id);
    bool userDoubleClick(int id);
    // Keystroke by keystroke at the caret (after a program-set text: its start).
    bool userType(int id, std::string_view text);
    bool userReplace(int id, TextRange range, std::string_view inserted);  // one edit
    bool userSetText(int id, std::string_view text);  // select all, then one edit
    bool userSelectText(int id, std::size_t start, std::size_t end);
    bool userSelectItem(int id, int index);
    bool userCharacter(int id, std::string_view character);  // typed into a list
    bool userFocus(int id);
    void userEnter();
    void userEscape();
    void userClose();  // the title bar's close box
    void userMenuCommand(unsigned command);
    void userSystemCommand(unsigned command);
    void userMinimize(bool minimized);
    // Runs an event from outside (tray icon, socket, timer) as the dialog's own message, so
    // that afterEvent follows it.
    template <typename F>
    void deliver(F&& event) {
        Dispatch dispatch(*this);
        event();
    }

protected:
    // Returns true to put the focus on the first tab stop, false when it set the focus itself.
    virtual bool onInitDialog() { return true; }
    // Every command and notification. The default sends Clicked of IDOK and IDCANCEL to
    // onOK and onCancel.
    virtual void onCommand(int id, Notification notification);
    virtual void onOK() { endDialog(IDOK); }
    virtual void onCancel() { endDialog(IDCANCEL); }
    virtual void onClose() { onCommand(IDCANCEL, Notification::Clicked); }
    // Enter while `focusId` has the focus; true when the control took it.
    virtual bool onEnterKey(int /*focusId*/) { return false; }
    // A character typed into list `id` before the list's own search; true swallows it.
    virtual bool onCharacter(int /*id*/, std::string_view /*character*/) { return false; }
    virtual void onTimer(unsigned /*timerId*/) {}
    virtual void onSystemCommand(unsigned /*command*/) {}
    virtual void onMinimized(bool /*minimized*/) {}
    // Paints owner-drawn control `id`; what is not painted shows the dialog's background.
    virtual void onPaint(int /*id*/, Painter& /*painter*/) {}
    // After every event the dialog handled, once the outermost one is done.
    virtual void afterEvent() {}
    // Tells the renderer of a change to the window as a whole.
    void windowChanged(WindowChange change);

private:
    // Marks one event; the outermost runs afterEvent when it ends.
    class Dispatch {
    public:
        explicit Dispatch(Dialog& dialog) : dialog_(dialog) { ++dialog_.depth_; }
        ~Dispatch();
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        Dialog& dialog_;
    };

    void controlChanged(int id, Change change) override;
    void controlNotified(int id, Notification notification) override;
    Control* usable(int id);
    std::pair<std::size_t, std::size_t> groupOf(std::size_t index) const;
    void checkInGroup(Control& radio);
    bool sendsFocusNotifications(const Control& control) const;
    void stopTimers();

    const platform::DialogTemplate* resource_;
    Desktop& desktop_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<int, Control*> byId_;
    DialogView* view_ = nullptr;
    std::map<unsigned, Timers::Id> timers_;
    std::string caption_;
    bool initialized_ = false, ended_ = false, destroyed_ = false;
    bool visible_ = false, minimized_ = false;
    int result_ = 0;
    int focus_ = 0;
    int defaultId_ = IDOK;
    unsigned icon_ = 0;
    unsigned foregroundRequests_ = 0;
    int depth_ = 0;
    Menu systemMenu_;
    std::unique_ptr<Menu> menuBar_;
};

}  // namespace ui
