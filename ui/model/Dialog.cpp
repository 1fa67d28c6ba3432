/*
 * Runs a dialog's logic without a toolkit: it builds the controls from a template, turns user
 * actions into control changes and handler calls, and passes changes on to a view when one is
 * attached. The user... methods first refuse input that the dialog or control cannot take, then
 * open a Dispatch, move the focus, alter the control and call a handler such as onCommand. Control
 * notifications come back through controlNotified into the same onCommand. Once ended_ is set,
 * user input is refused; destroy() then stops the timers and tells the host.
 */
#include "ui/model/Dialog.h"

#include <cstdio>
#include <cstdlib>

#include "platform/resources/StyleFlags.h"
#include "ui/model/TextRules.h"

namespace ui {

// Dispatches nest, for instance when userClick calls setFocus, and depth_ reaches zero only as the
// outermost one closes, so afterEvent runs once per event. This destructor still reads the dialog,
// so a handler must not delete it; destroy() only marks it and thereby suppresses afterEvent.
Dialog::Dispatch::~Dispatch() {
    if (--dialog_.depth_ == 0 && !dialog_.destroyed_) dialog_.afterEvent();
}

// The template is kept by pointer, here and in each control, and must outlive the dialog.
Dialog::Dialog(const platform::DialogTemplate& resource, Desktop& desktop)
    : resource_(&resource), desktop_(desktop), caption_(resource.caption) {
    controls_.reserve(resource.controls.size());
    for (const ControlTemplate& c : resource.controls) {
        ControlOwner& owner = *this;
        controls_.push_back(std::make_unique<Control>(c, owner));
        // Unnamed controls cannot be found by id, and emplace keeps the first control when an id
        // occurs twice.
        if (c.id != platform::unnamedControl) byId_.emplace(c.id, controls_.back().get());
        // Once defaultId_ holds an id other than IDOK, later default buttons do not replace it.
        if (c.kind == ControlKind::DefaultPushButton && defaultId_ == IDOK) defaultId_ = c.id;
    }
}

Dialog::~Dialog() {
    // Timer callbacks capture this, so they have to be stopped before the object goes.
    stopTimers();
    if (initialized_ && !destroyed_) desktop_.host.destroyed(*this);
}

Control* Dialog::find(int id) {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const Control* Dialog::find(int id) const { return const_cast<Dialog*>(this)->find(id); }

// For ids that must exist: a missing one ends the program, where find() answers null.
Control& Dialog::control(int id) {
    if (Control* c = find(id)) return *c;
    std::fprintf(stderr, "dialog %u has no control %d\n", resource_->id, id);
    std::abort();
}

const Control& Dialog::control(int id) const { return const_cast<Dialog*>(this)->control(id); }

int Dialog::doModal() { return desktop_.host.runModal(*this); }

void Dialog::createModeless() { desktop_.host.showModeless(*this); }

void Dialog::initialize() {
    if (initialized_) return;
    initialized_ = true;
    visible_ = true;
    Dispatch dispatch(*this);
    // A handler that returns false or has set the focus itself keeps its choice; otherwise the
    // first named, enabled, visible tab stop in template order gets it.
    if (onInitDialog() && focus_ == 0) {
        for (const auto& c : controls_)
            if (c->id() != platform::unnamedControl && c->resource().hasStyle(platform::WS_TABSTOP) && c->enabled() &&
                c->visible()) {
                setFocus(c->id());
                break;
            }
    }
}

// The first result wins, and later calls change nothing. The window stays until the host or
// destroy() removes it.
void Dialog::endDialog(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    windowChanged(WindowChange::Ended);
}

void Dialog::destroy() {
    if (destroyed_) return;
    stopTimers();
    // Has no effect on a dialog that has already ended, so its result survives. destroyed_ is set
    // before the host is told, so a nested destroy() returns at once.
    endDialog(IDCANCEL);
    destroyed_ = true;
    if (initialized_) desktop_.host.destroyed(*this);
}

void Dialog::setCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    windowChanged(WindowChange::Caption);
}

void Dialog::show(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    windowChanged(WindowChange::Visibility);
}

void Dialog::setMinimized(bool minimized) {
    if (minimized == minimized_) return;
    minimized_ = minimized;
    windowChanged(WindowChange::Minimized);
}

void Dialog::bringToFront() {
    show(true);
    setMinimized(false);
    // Counted and reported on each call, even when the dialog is already shown and not minimized.
    ++foregroundRequests_;
    windowChanged(WindowChange::Foreground);
}

bool Dialog::sendsFocusNotifications(const Control& c) const {
    if (c.isEditLike() || c.isList()) return true;
    // The kind is tested as well because the BS_NOTIFY bit means something else on controls that
    // are not buttons.
    return c.resource().hasStyle(platform::BS_NOTIFY) &&
           (c.kind() == ControlKind::PushButton || c.kind() == ControlKind::DefaultPushButton || c.isCheckable());
}

// focus_ changes before any handler runs, so handlers see the new focus. The address is completed
// before FocusLost, so that handler reads the full text. The id is not checked for being usable
// here; userFocus does that.
void Dialog::setFocus(int id) {
    if (id == focus_) return;
    Dispatch dispatch(*this);
    const int previous = focus_;
    focus_ = id;
    windowChanged(WindowChange::Focus);
    if (Control* old = find(previous)) old->completeAddress();
    if (const Control* old = find(previous); old && sendsFocusNotifications(*old))
        onCommand(previous, Notification::FocusLost);
    if (Control* now = find(id)) {
        if (sendsFocusNotifications(*now)) onCommand(id, Notification::FocusGained);
    }
}

void Dialog::setIcon(unsigned iconId) {
    icon_ = iconId;
    windowChanged(WindowChange::Icon);
}

void Dialog::setMenuBar(Menu menu) {
    menuBar_ = std::make_unique<Menu>(std::move(menu));
    windowChanged(WindowChange::Menu);
}

// Both bounds are inclusive. A checkedId outside the range unchecks all the radio buttons in it,
// and no Clicked is sent.
void Dialog::checkRadioButton(int first, int last, int checkedId) {
    for (const auto& c : controls_)
        if (c->id() >= first && c->id() <= last && c->isRadio()) c->setChecked(c->id() == checkedId);
}

int Dialog::checkedRadioButton(int first, int last) const {
    for (const auto& c : controls_)
        if (c->id() >= first && c->id() <= last && c->isRadio() && c->checked()) return c->id();
    return 0;
}

int Dialog::messageBox(std::string text, std::string caption, MessageIcon icon, MessageButtons buttons) {
    return desktop_.messages.show(MessageBoxRequest{std::move(text), std::move(caption), icon, buttons});
}

void Dialog::setTimer(unsigned timerId, std::chrono::milliseconds interval) {
    // Without this, restarting a timer would overwrite the handle of the running one, which could
    // then no longer be stopped.
    killTimer(timerId);
    timers_[timerId] = desktop_.timers.start(interval, [this, timerId] {
        Dispatch dispatch(*this);
        onTimer(timerId);
    });
}

void Dialog::killTimer(unsigned timerId) {
    const auto it = timers_.find(timerId);
    if (it == timers_.end()) return;
    desktop_.timers.stop(it->second);
    timers_.erase(it);
}

void Dialog::stopTimers() {
    for (const auto& [timerId, handle] : timers_) desktop_.timers.stop(handle);
    timers_.clear();
}

// A click on IDOK or IDCANCEL needs no control of that id, since userEnter and userEscape can send
// it without one.
void Dialog::onCommand(int id, Notification notification) {
    if (notification != Notification::Clicked) return;
    if (id == IDOK) onOK();
    else if (id == IDCANCEL) onCancel();
}

void Dialog::controlChanged(int id, Change change) {
    if (view_) view_->controlChanged(id, change);
}

void Dialog::controlNotified(int id, Notification notification) {
    // Makes a program-side setText outside any event count as an event of its own, with its
    // afterEvent.
    Dispatch dispatch(*this);
    onCommand(id, notification);
}

void Dialog::windowChanged(WindowChange change) {
    if (view_) view_->windowChanged(change);
}

Control* Dialog::usable(int id) {
    Control* c = find(id);
    return c && c->enabled() && c->visible() && !ended_ ? c : nullptr;
}

// Answers a half-open range. With WS_GROUP on controls 0, 3 and 6, index 4 walks back to 3 and
// forward to 6, giving {3, 6}. Without a WS_GROUP control on a side, the range runs to that end of
// the template.
std::pair<std::size_t, std::size_t> Dialog::groupOf(std::size_t index) const {
    std::size_t first = index;
    while (first > 0 && !controls_[first]->resource().hasStyle(platform::WS_GROUP)) --first;
    std::size_t last = index + 1;
    while (last < controls_.size() && !controls_[last]->resource().hasStyle(platform::WS_GROUP)) ++last;
    return {first, last};
}

void Dialog::checkInGroup(Control& radio) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        // Matched by address, because an id may be unnamed or repeated. Only automatic radio
        // buttons are changed; plain ones are left to the program.
        if (controls_[i].get() != &radio) continue;
        const auto [first, last] = groupOf(i);
        for (std::size_t j = first; j < last; ++j)
            if (controls_[j]->kind() == ControlKind::AutoRadioButton) controls_[j]->setChecked(j == i);
        return;
    }
}

bool Dialog::userClick(int id) {
    Control* c = usable(id);
    if (!c) return false;
    Dispatch dispatch(*this);
    switch (c->kind()) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::AutoCheckBox:
    case ControlKind::AutoRadioButton:
        // Focus moves first, then the check state changes, then Clicked is sent, so the click
        // handler reads the new state. Plain check boxes and radio buttons are not toggled here.
        if (c->resource().hasStyle(platform::WS_TABSTOP) || c->isRadio()) setFocus(id);
        if (c->kind() == ControlKind::AutoCheckBox) c->setChecked(!c->checked());
        if (c->kind() == ControlKind::AutoRadioButton) checkInGroup(*c);
        onCommand(id, Notification::Clicked);
        return true;
    case ControlKind::StaticText:
    case ControlKind::Picture:
        if (!c->resource().hasStyle(platform::SS_NOTIFY)) return false;
        onCommand(id, Notification::Clicked);
        return true;
    default:
        setFocus(id);
        return true;
    }
}

bool Dialog::userDoubleClick(int id) {
    Control* c = usable(id);
    if (!c) return false;
    Dispatch dispatch(*this);
    // A list box gets no Clicked, and its selection is left to userSelectItem. Other controls go
    // through a whole click first, so an automatic check box toggles once.
    if (c->kind() == ControlKind::ListBox) {
        setFocus(id);
        if (c->notifies()) onCommand(id, Notification::DoubleClicked);
        return true;
    }
    if (!userClick(id)) return false;
    onCommand(id, Notification::DoubleClicked);
    return true;
}

bool Dialog::userType(int id, std::string_view text) {
    Control* c = usable(id);
    if (!c || !c->isEditLike() || c->readOnly()) return false;
    Dispatch dispatch(*this);
    setFocus(id);
    bool changedAny = false;
    // Goes character by character so that limit, address rules and notifications apply to each, as
    // with real keys. The selection is read afresh each time because every accepted character
    // moves the caret.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8CharLength(text, at);
        changedAny |= c->userReplace(c->textSelection(), text.substr(at, length));
        at += length;
    }
    return changedAny;
}

bool Dialog::userReplace(int id, TextRange range, std::string_view inserted) {
    Control* c = usable(id);
    if (!c || !c->isEditLike()) return false;
    Dispatch dispatch(*this);
    setFocus(id);
    return c->userReplace(range, inserted);
}

// Unlike Control::setText this counts as a user edit: read-only and the limit apply, and the
// control becomes modified.
bool Dialog::userSetText(int id, std::string_view text) {
    const Control* c = find(id);
    return c && userReplace(id, TextRange{0, c->text().size()}, text);
}

bool Dialog::userSelectText(int id, std::size_t start, std::size_t end) {
    Control* c = usable(id);
    if (!c || !c->isEditLike()) return false;
    Dispatch dispatch(*this);
    setFocus(id);
    c->setTextSelection(start, end);
    return true;
}

bool Dialog::userSelectItem(int id, int index) {
    Control* c = usable(id);
    if (!c || !c->isList() || index < 0 || index >= static_cast<int>(c->items().size())) return false;
    Dispatch dispatch(*this);
    setFocus(id);
    // Choosing the selected line of a list box again sends nothing; a combo goes on, which
    // restores its edit text and notifies again.
    if (c->selection() == index && c->kind() == ControlKind::ListBox) return true;
    c->select(index);
    if (c->notifies()) onCommand(id, Notification::SelectionChanged);
    return true;
}

bool Dialog::userCharacter(int id, std::string_view character) {
    Control* c = usable(id);
    if (!c || !c->isList()) return false;
    Dispatch dispatch(*this);
    setFocus(id);
    if (onCharacter(id, character)) return true;
    // The list's own search: the next item that starts with the character.
    const int found = c->findItem(character, c->selection());
    // Searching after the selection makes a repeated key step through the matches: in "Ann",
    // "Bob", "Al" with "Ann" selected, "a" picks "Al" and the next "a" wraps to "Ann". A lone
    // match that is already selected sends nothing.
    if (found >= 0 && found != c->selection()) {
        c->select(found);
        if (c->notifies()) onCommand(id, Notification::SelectionChanged);
    }
    return true;
}

bool Dialog::userFocus(int id) {
    if (!usable(id)) return false;
    setFocus(id);
    return true;
}

void Dialog::userEnter() {
    if (ended_) return;
    Dispatch dispatch(*this);
    if (const Control* focused = find(focus_)) {
        // A focused push button takes Enter in place of the default button; for other controls
        // onEnterKey may consume it.
        if (focused->kind() == ControlKind::PushButton || focused->kind() == ControlKind::DefaultPushButton) {
            userClick(focus_);
            return;
        }
        if (onEnterKey(focus_)) return;
    }
    const Control* target = find(defaultId_);
    // Only a disabled default button blocks the command; if there is no such control, it is still
    // sent.
    if (target && !target->enabled()) return;
    onCommand(defaultId_, Notification::Clicked);
}

void Dialog::userEscape() {
    if (ended_) return;
    Dispatch dispatch(*this);
    const Control* cancel = find(IDCANCEL);
    if (cancel && !cancel->enabled()) return;
    onCommand(IDCANCEL, Notification::Clicked);
}

void Dialog::userClose() {
    if (ended_) return;
    Dispatch dispatch(*this);
    onClose();
}

void Dialog::userMenuCommand(unsigned command) {
    if (ended_) return;
    const MenuEntry* entry = menuBar_ ? menuBar_->find(command) : nullptr;
    // A disabled entry is refused, but a command that is not in the menu bar passes through to
    // onCommand.
    if (entry && !entry->enabled) return;
    Dispatch dispatch(*this);
    onCommand(static_cast<int>(command), Notification::Clicked);
}

void Dialog::userSystemCommand(unsigned command) {
    if (ended_) return;
    Dispatch dispatch(*this);
    onSystemCommand(command);
}

// Calls onMinimized after the state is set; the program's own setMinimized tells only the view.
void Dialog::userMinimize(bool minimized) {
    if (ended_ || minimized == minimized_) return;
    Dispatch dispatch(*this);
    setMinimized(minimized);
    onMinimized(minimized);
}

}  // namespace ui
