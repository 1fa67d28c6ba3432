#pragma once
// One control of a dialog, addressed by its template id, with all the state a user can see.
// Program-side setters change the state and tell the owner, which forwards the change to the
// renderer and, where the original control does so, sends a notification.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/Templates.h"
#include "ui/model/Notification.h"

namespace ui {

using platform::ControlKind;
using platform::ControlTemplate;

// Which part of a control's state changed, so that a renderer updates only that.
// Paint: an owner-drawn surface has to be painted again.
enum class Change { Text, Check, Enabled, Visible, Items, Selection, TextSelection, Image, ReadOnly, Progress, Paint };

// A picture on a control: an icon or bitmap resource, or one cell of a strip of equal cells.
struct ImageRef {
    platform::ImageKind kind = platform::ImageKind::None;
    unsigned id = 0;
    int cell = -1;          // -1: the whole image; else the cell's index in a strip
    int cellWidth = 0;      // pixels
    std::uint32_t transparent = 0xFFFFFFFF;  // 0xRRGGBB drawn see-through; none when > 0xFFFFFF
    bool operator==(const ImageRef&) const = default;
};

// A list box or combo box line. Owner-drawn lists describe their drawing with an indent and
// an image cell; `text` stays what the list sorts and searches by.
struct ListItem {
    std::string text;
    std::string display;  // drawn instead of text when not empty
    int indent = 0;       // pixels
    ImageRef image;
    bool operator==(const ListItem&) const = default;
};

struct TextRange {
    std::size_t start = 0, end = 0;  // byte offsets, start <= end
    bool operator==(const TextRange&) const = default;
};

class ControlOwner {
public:
    virtual void controlChanged(int id, Change change) = 0;
    virtual void controlNotified(int id, Notification notification) = 0;

protected:
    ~ControlOwner() = default;
};

class Control {
public:
    static constexpr std::size_t noLimit = static_cast<std::size_t>(-1);

    Control(const ControlTemplate& resource, ControlOwner& owner);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int id() const { return resource_->id; }
    ControlKind kind() const { return resource_->kind; }
    const ControlTemplate& resource() const { return *resource_; }
    bool isEditLike() const;  // edits, IP address fields and the edit field of a drop-down combo
    bool isList() const;      // list boxes and combo boxes
    bool isRadio() const;
    bool isCheckable() const;

    const std::string& text() const { return text_; }
    bool checked() const { return checked_; }
    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }
    const std::vector<ListItem>& items() const { return items_; }
    int selection() const { return selection_; }  // -1: none
    const ListItem* selectedItem() const;
    std::size_t limit() const { return limit_; }  // bytes
    bool modified() const { return modified_; }
    TextRange textSelection() const { return textSelection_; }
    bool readOnly() const { return readOnly_; }
    bool password() const;
    bool upperCase() const;
    bool sorted() const;
    bool notifies() const;  // list boxes: LBS_NOTIFY
    const ImageRef& image() const { return image_; }
    int progress() const { return progress_; }
    int progressMin() const { return progressMin_; }
    int progressMax() const { return progressMax_; }

    // Sets the text as WM_SETTEXT does: no limit applies, the modified flag is cleared and
    // the caret goes to the start; an edit then sends TextUpdating and TextChanged.
    void setText(std::string text);
    void setChecked(bool checked);
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    void setReadOnly(bool readOnly);
    void setImage(ImageRef image);
    void setLimit(std::size_t bytes);  // what the user may type; 0 restores the default
    void setModified(bool modified) { modified_ = modified; }
    void setTextSelection(std::size_t start, std::size_t end);  // end past the text: to its end
    // Replaces the selected text as EM_REPLACESEL does: the limit applies, the edit is marked
    // modified and notifies. Answers whether the text changed.
    bool replaceSelection(std::string_view text);

    // The place the item took: in sorted order for sorted lists, else at the end.
    int addItem(ListItem item);
    int addItem(std::string text);
    int insertItem(int index, ListItem item);  // -1 or past the end: at the end
    bool deleteItem(int index);
    void clearItems();
    bool setItem(int index, ListItem item);
    // The first item after `after` (wrapping) whose text starts with `prefix`, compared
    // without regard to ASCII case; -1 when none.
    int findItem(std::string_view prefix, int after = -1) const;
    int findExactItem(std::string_view text, int after = -1) const;
    // Selects an item (-1: none). A drop-down combo takes the item's text into its edit field.
    bool select(int index);

    // Asks the renderer to paint an owner-drawn surface again (through Dialog::onPaint).
    void invalidate() { changed(Change::Paint); }

    void setProgressRange(int low, int high);
    void setProgress(int position);

    // The user's keystrokes and pastes, with the edit's rules (read-only, limit, upper case).
    // Answers whether the text changed; a change marks the control modified and notifies.
    bool userReplace(TextRange range, std::string_view inserted);
    // An address field the user leaves shows all four parts of the address it reads as.
    void completeAddress();

private:
    bool isSortedList() const;
    bool replaceInAddress(std::string_view inserted);
    void changed(Change change) { owner_->controlChanged(id(), change); }
    void notifyTextChange();

    const ControlTemplate* resource_;
    ControlOwner* owner_;
    std::string text_;
    bool checked_ = false;
    bool enabled_;
    bool visible_;
    bool readOnly_;
    std::vector<ListItem> items_;
    int selection_ = -1;
    std::size_t limit_;
    bool modified_ = false;
    TextRange textSelection_;
    ImageRef image_;
    int progress_ = 0, progressMin_ = 0, progressMax_ = 100;
};

}  // namespace ui
