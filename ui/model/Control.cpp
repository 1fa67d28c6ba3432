/*
 * Keeps the state of one dialog control and applies the rules of its kind to text, list items,
 * selection and progress. A change is stored first and then reported to the owner through
 * changed(), so a renderer that reads back finds the new value; text edits can follow that with
 * notifications for the dialog's handlers. User input enters by userReplace, which checks and
 * clamps it before replaceSelection alters the text. Text positions are byte offsets into text_,
 * and selection_ is an index into items_ or -1.
 */
#include "ui/model/Control.h"

#include <algorithm>

#include "platform/resources/StyleFlags.h"
#include "platform/text/Ascii.h"
#include "ui/model/Ipv4Text.h"
#include "ui/model/TextRules.h"

namespace ui {
namespace {

constexpr std::size_t defaultLimit = 32767;

}  // namespace

// The text_ initialiser calls kind() through isList(), so resource_ has to stay declared before
// text_. List boxes and drop-down lists start without text, while a drop-down combo keeps the
// caption because it is edit-like too. Template and owner are held by pointer and must outlive the
// control.
Control::Control(const ControlTemplate& resource, ControlOwner& owner)
    : resource_(&resource),
      owner_(&owner),
      text_(isList() && !isEditLike() ? std::string() : std::string(resource.caption)),
      enabled_(!resource.hasStyle(platform::WS_DISABLED)),
      visible_(resource.hasStyle(platform::WS_VISIBLE)),
      readOnly_(kind() == ControlKind::Edit && resource.hasStyle(platform::ES_READONLY)),
      limit_(defaultLimit) {
    if (resource.imageKind != platform::ImageKind::None) image_ = ImageRef{resource.imageKind, resource.imageId};
}

bool Control::isEditLike() const {
    return kind() == ControlKind::Edit || kind() == ControlKind::IpAddress || kind() == ControlKind::DropDownCombo;
}

bool Control::isList() const {
    return kind() == ControlKind::ListBox || kind() == ControlKind::DropDownList || kind() == ControlKind::DropDownCombo;
}

bool Control::isRadio() const { return kind() == ControlKind::RadioButton || kind() == ControlKind::AutoRadioButton; }

bool Control::isCheckable() const {
    return isRadio() || kind() == ControlKind::CheckBox || kind() == ControlKind::AutoCheckBox;
}

bool Control::password() const { return kind() == ControlKind::Edit && resource_->hasStyle(platform::ES_PASSWORD); }

bool Control::upperCase() const {
    // Win32 reuses the low style bits between control classes, so the kind decides which flag may
    // be tested.
    if (kind() == ControlKind::Edit) return resource_->hasStyle(platform::ES_UPPERCASE);
    if (kind() == ControlKind::DropDownCombo) return resource_->hasStyle(platform::CBS_UPPERCASE);
    return false;
}

bool Control::sorted() const { return isSortedList(); }

bool Control::notifies() const {
    return kind() != ControlKind::ListBox || resource_->hasStyle(platform::LBS_NOTIFY);
}

bool Control::isSortedList() const {
    if (kind() == ControlKind::ListBox) return resource_->hasStyle(platform::LBS_SORT);
    if (kind() == ControlKind::DropDownList || kind() == ControlKind::DropDownCombo)
        return resource_->hasStyle(platform::CBS_SORT);
    return false;
}

// The pointer leads into items_, so adding or removing items can leave it dangling.
const ListItem* Control::selectedItem() const {
    return selection_ >= 0 && selection_ < static_cast<int>(items_.size()) ? &items_[selection_] : nullptr;
}

void Control::notifyTextChange() {
    if (kind() == ControlKind::Edit) owner_->controlNotified(id(), Notification::TextUpdating);
    owner_->controlNotified(id(), Notification::TextChanged);
}

// Flag and caret are reset even for an equal text, but then nothing is reported, which also stops
// a change handler that sets the same text again from looping.
void Control::setText(std::string text) {
    modified_ = false;
    textSelection_ = {};
    if (text == text_) return;
    text_ = std::move(text);
    changed(Change::Text);
    if (kind() == ControlKind::Edit) notifyTextChange();
}

// Sends no notification: Dialog::userClick issues Clicked itself after the state is set.
void Control::setChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    changed(Change::Check);
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed(Change::Enabled);
}

void Control::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changed(Change::Visible);
}

void Control::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    changed(Change::ReadOnly);
}

void Control::setImage(ImageRef image) {
    if (image == image_) return;
    image_ = image;
    changed(Change::Image);
}

// Zero is stored as noLimit, which replaceSelection reads as no cap. Text already longer than a
// new limit is kept.
void Control::setLimit(std::size_t bytes) { limit_ = bytes == 0 ? noLimit : bytes; }

void Control::setTextSelection(std::size_t start, std::size_t end) {
    // The end is settled first so that start can be clamped to it: in a text of 5 ASCII bytes, (9,
    // 7) becomes (5, 5).
    end = utf8BoundaryBefore(text_, std::min(end, text_.size()));
    start = utf8BoundaryBefore(text_, std::min(start, end));
    textSelection_ = {start, end};
    changed(Change::TextSelection);
}

bool Control::replaceSelection(std::string_view inserted) {
    // Room is the limit less the bytes that stay: limit 10, 8 bytes of text and 3 selected leave
    // 10 - 5 = 5. The inner min keeps the unsigned subtraction from wrapping when setText has
    // stored more than the limit.
    const std::size_t room = limit_ == noLimit ? inserted.size()
                                               : limit_ - std::min(limit_, text_.size() - (textSelection_.end - textSelection_.start));
    const std::string_view fitted = fitUtf8(inserted, room);
    // With a selection, an empty insertion still goes on, which is how text is deleted.
    if (fitted.empty() && textSelection_.start == textSelection_.end) return false;
    text_.replace(textSelection_.start, textSelection_.end - textSelection_.start, fitted);
    const std::size_t caret = textSelection_.start + fitted.size();
    textSelection_ = {caret, caret};
    modified_ = true;
    changed(Change::Text);
    notifyTextChange();
    return true;
}

bool Control::userReplace(TextRange range, std::string_view inserted) {
    // Read-only is tested here and not in replaceSelection, so the program can still edit a
    // read-only field.
    if (!isEditLike() || readOnly_) return false;
    range.end = std::min(range.end, text_.size());
    range.start = std::min(range.start, range.end);
    textSelection_ = range;
    if (kind() == ControlKind::IpAddress) return replaceInAddress(inserted);
    return upperCase() ? replaceSelection(platform::ascii::upper(inserted)) : replaceSelection(inserted);
}

// An address field holds only what can become an address: a pasted address fills it, a dot
// typed beside a dot moves on to the next part, and any other edit that would leave no
// address is refused.
bool Control::replaceInAddress(std::string_view inserted) {
    // The size test keeps a single typed character from replacing the whole field.
    if (const std::optional<std::string> pasted = pastedIpv4(inserted); pasted && inserted.size() > 1) {
        textSelection_ = {0, text_.size()};
        return replaceSelection(*pasted);
    }
    const std::size_t at = textSelection_.start;
    if (inserted == "." && at == textSelection_.end) {
        std::size_t next = std::string::npos;
        // In "10.1" with the caret at 2, the dot is at the caret and the caret moves to 3; with
        // the caret already at 3 it stays there. The text is unchanged, hence the false.
        if (at < text_.size() && text_[at] == '.') next = at + 1;
        else if (at > 0 && text_[at - 1] == '.') next = at;
        if (next != std::string::npos) {
            textSelection_ = {next, next};
            changed(Change::TextSelection);
            return false;
        }
    }
    // The edit is tried on a copy first, so a refused one leaves text_ untouched.
    std::string candidate = text_;
    candidate.replace(at, textSelection_.end - at, inserted);
    if (!ipv4Editable(candidate)) return false;
    return replaceSelection(inserted);
}

// Called by Dialog::setFocus on the control losing focus. It reports the new text to the renderer
// but neither marks the control modified nor notifies; text that does not parse stays as typed.
void Control::completeAddress() {
    if (kind() != ControlKind::IpAddress || text_.empty()) return;
    if (const std::optional<Ipv4> address = parseIpv4(text_)) {
        const std::string complete = ipv4Text(*address);
        if (complete == text_) return;
        text_ = complete;
        textSelection_ = {};
        changed(Change::Text);
    }
}

int Control::addItem(ListItem item) {
    if (!isSortedList()) return insertItem(-1, std::move(item));
    // upper_bound puts an equal text after those present: adding "b" to "a", "B", "c" gives index
    // 2. The search needs items_ to be in order already, which insertItem and setItem do not
    // enforce.
    const auto place = std::upper_bound(items_.begin(), items_.end(), item,
                                        [](const ListItem& a, const ListItem& b) { return platform::ascii::lessNoCase(a.text, b.text); });
    return insertItem(static_cast<int>(place - items_.begin()), std::move(item));
}

int Control::addItem(std::string text) {
    ListItem item;
    item.text = std::move(text);
    return addItem(std::move(item));
}

int Control::insertItem(int index, ListItem item) {
    if (index < 0 || index > static_cast<int>(items_.size())) index = static_cast<int>(items_.size());
    items_.insert(items_.begin() + index, std::move(item));
    // Keeps the same item selected: with selection 2, an insertion at 2 makes it 3, one at 3
    // leaves it. No selection (-1) is below any index here.
    if (selection_ >= index) ++selection_;
    changed(Change::Items);
    return index;
}

bool Control::deleteItem(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    items_.erase(items_.begin() + index);
    if (selection_ == index) selection_ = -1;
    else if (selection_ > index) --selection_;
    changed(Change::Items);
    return true;
}

void Control::clearItems() {
    if (items_.empty() && selection_ == -1) return;
    items_.clear();
    selection_ = -1;
    changed(Change::Items);
}

// The item is not moved to its sorted place, and a combo's edit text is not refreshed.
bool Control::setItem(int index, ListItem item) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    items_[index] = std::move(item);
    changed(Change::Items);
    return true;
}

int Control::findItem(std::string_view prefix, int after) const {
    const int count = static_cast<int>(items_.size());
    for (int step = 1; step <= count; ++step) {
        // With 3 items and after = 1 the order is 2, 0, 1, so `after` itself is tried last. An
        // empty list skips the loop and with it the modulo by zero.
        const int i = ((after < 0 ? -1 : after) + step) % count;
        if (platform::ascii::startsWithNoCase(items_[i].text, prefix)) return i;
    }
    return -1;
}

int Control::findExactItem(std::string_view text, int after) const {
    const int count = static_cast<int>(items_.size());
    for (int step = 1; step <= count; ++step) {
        const int i = ((after < 0 ? -1 : after) + step) % count;
        if (platform::ascii::equalsNoCase(items_[i].text, text)) return i;
    }
    return -1;
}

bool Control::select(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) return false;
    if (index != selection_) {
        selection_ = index;
        changed(Change::Selection);
    }
    // Checked even when the index is unchanged, so choosing the same item again restores text the
    // user has typed over. Selecting -1 leaves the text alone.
    if (kind() == ControlKind::DropDownCombo && index >= 0 && text_ != items_[index].text) {
        text_ = items_[index].text;
        textSelection_ = {0, text_.size()};
        changed(Change::Text);
    }
    return true;
}

void Control::setProgressRange(int low, int high) {
    progressMin_ = low;
    // std::clamp needs low <= high, so (50, 10) becomes the range 50 to 50.
    progressMax_ = std::max(low, high);
    progress_ = std::clamp(progress_, progressMin_, progressMax_);
    changed(Change::Progress);
}

void Control::setProgress(int position) {
    position = std::clamp(position, progressMin_, progressMax_);
    if (position == progress_) return;
    progress_ = position;
    changed(Change::Progress);
}

}  // namespace ui
