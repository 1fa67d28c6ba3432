#pragma once
// The family of the six setup pages: a list of named setups of one kind with Add, Delete and
// Rename, the fields of the selected setup, and the store of the kind on OK or Apply. A page
// of a kind supplies its fields (showFields, readFields, ...) and its own handlers.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pinovasetting/core/Messages.h"
#include "pinovasetting/core/SettingFile.h"
#include "pinovasetting/core/SetupStore.h"
#include "pinovasetting/ui/DetailSheet.h"
#include "pinovasetting/ui/EditRules.h"
#include "pinovasetting/ui/NewNameDlg.h"
#include "pinovasetting/ui/PageContext.h"
#include "ui/model/PropertySheet.h"

namespace pinovasetting {

struct SetupPageIds {
    unsigned dialog;
    int list, add, remove, rename;
};

// The index of a drop-down list for a stored number; out of range selects nothing.
inline int listIndex(const ui::Control& list, std::int32_t value) {
    return value >= 0 && value < static_cast<std::int32_t>(list.items().size()) ? value : -1;
}

// A list line with this text.
inline ui::ListItem nameItem(std::string text) {
    ui::ListItem item;
    item.text = std::move(text);
    return item;
}

// Text of an address field: empty for 0.0.0.0.
std::string addressText(const IpAddress& address);
// An address field's text: empty reads as 0.0.0.0.
IpAddress parseAddressText(const std::string& text);

// What every setup page shares, whatever its kind.
class SetupPageBase : public ui::PropertyPage {
public:
    const std::string& rememberedName() const { return remembered_; }
    void setRememberedName(std::string name) { remembered_ = std::move(name); }
    // The block of the kind that did not open when the page loaded it, if any.
    const std::optional<RefusedBlock>& refusedBlock() const { return refused_; }

protected:
    SetupPageBase(const PageContext& context, SetupPageIds ids);

    const PageContext& context() const { return context_; }
    bool filling() const { return filling_; }
    // Marks the page modified unless it is filling its own controls.
    void markModified() {
        if (!filling_) setModified(true);
    }
    int message(unsigned id, ui::MessageIcon icon) {
        return messageBox(context_.text(id), kMessageCaption, icon);
    }
    // Sets a field's text as the program does: not an edit of the user's.
    void setFieldText(int id, std::string text);
    void setAddress(int id, const IpAddress& address) { setFieldText(id, addressText(address)); }
    IpAddress address(int id) const { return parseAddressText(control(id).text()); }
    void addRule(int id, std::size_t limit, std::string_view allowed = {}) { rules_.add(control(id), limit, allowed); }
    void selectIndex(int id, std::int32_t value) { control(id).select(listIndex(control(id), value)); }
    std::int32_t selectedIndex(int id) const { return control(id).selection(); }
    // The setups named by the Communication List of the sheet that shows the page.
    const SetupList<CQuickSendSetup>& entries() const;

    // An edit of one of the ruled fields: applies the rules; true when it was one.
    bool ruledEdit(int id, ui::Notification notification);

    class Filling {
    public:
        explicit Filling(SetupPageBase& page) : page_(page), was_(page.filling_) { page_.filling_ = true; }
        ~Filling() { page_.filling_ = was_; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        SetupPageBase& page_;
        bool was_;
    };

    const SetupPageIds ids_;
    std::optional<RefusedBlock> refused_;

private:
    const PageContext& context_;
    EditRules rules_;
    std::string remembered_;
    bool filling_ = false;
};

template <typename Record>
class CSetupPropPage : public SetupPageBase {
public:
    SetupList<Record>& setups() { return setups_; }
    const SetupList<Record>& setups() const { return setups_; }
    // Loads the kind from the store (as at construction and after the detailed-setups sheet).
    KindLoad reload() {
        KindLoad loaded = loadKind(setups_, context().profile);
        if (std::optional<RefusedBlock> aside = movedAside<Record>(loaded)) refused_ = *aside;
        return loaded;
    }
    // Whether an entry names the setup so that it cannot be deleted or renamed.
    virtual bool usedBy(const CQuickSendSetup& entry, const std::string& name) const = 0;

protected:
    CSetupPropPage(const PageContext& context, SetupPageIds ids) : SetupPageBase(context, ids) {}

    // --- the kind's fields
    virtual void showFields(const Record& record) = 0;  // sets them and their enabling
    virtual void readFields(Record& record) const = 0;
    virtual void clearFields() = 0;
    virtual std::vector<int> fieldIds() const = 0;  // every field and its labels and radios
    // The page's own handlers of its fields; the family handles the top row and the edits.
    virtual void onField(int /*id*/, ui::Notification /*notification*/) {}
    // A check before the setup shown is left (Add, Rename, another setup, another page,
    // OK, Apply); false keeps it.
    virtual bool checkShown() { return true; }

    // Reads the controls and stores the record at its index.
    void storeShown() {
        Record record;
        int index = readControls(record);
        store(index, record);
    }
    // A choice changed: store it and mark the page modified.
    void choiceChanged() {
        storeShown();
        markModified();
    }

    bool onInitDialog() override {
        Filling filling(*this);
        ui::Control& list = control(ids_.list);
        list.clearItems();
        for (const Record& r : setups_) list.addItem(r.name);
        if (setups_.empty()) {
            enableAll(false);
            return true;
        }
        auto it = std::find_if(setups_.begin(), setups_.end(), [&](const Record& r) { return r.name == rememberedName(); });
        int index = it == setups_.end() ? 0 : static_cast<int>(it - setups_.begin());
        show(index, setups_[index]);
        return true;
    }

    void onCommand(int id, ui::Notification notification) override {
        using ui::Notification;
        if (id == ids_.list && notification == Notification::SelectionChanged) return onSelectionChange();
        if (notification == Notification::Clicked) {
            if (id == ids_.add) return onAdd();
            if (id == ids_.remove) return onDelete();
            if (id == ids_.rename) return onRename();
        }
        if (ruledEdit(id, notification)) {
            // An address field is a choice: stored as it changes.
            bool userChange = notification == Notification::TextChanged && !filling();
            if (userChange && control(id).kind() == ui::ControlKind::IpAddress && shownIndex() >= 0) storeShown();
            return;
        }
        const ui::Control* field = find(id);  // Enter and Escape come as IDOK and IDCANCEL
        if (notification == Notification::FocusLost && field && field->isEditLike() && shownIndex() >= 0) {
            storeShown();
            return;
        }
        onField(id, notification);
        SetupPageBase::onCommand(id, notification);
    }

    bool onKillActive() override { return checkShown(); }

    bool onApply() override {
        if (!checkShown()) return false;
        Record record;
        int index = readControls(record);
        if (index >= 0) {
            store(index, record);
            setRememberedName(record.name);
        }
        if (!storeKind(setups_, context().profile)) {
            message(msg::SettingsNotStored, ui::MessageIcon::Exclamation);
            return false;
        }
        setModified(false);
        return true;
    }

    int shownIndex() const { return control(ids_.list).selection(); }

private:
    // The selected index (-1: none) and the record the controls show.
    int readControls(Record& record) const {
        int index = shownIndex();
        readFields(record);
        const ui::ListItem* item = control(ids_.list).selectedItem();
        record.name = item ? item->text : std::string();
        return index;
    }

    void store(int index, const Record& record) {
        if (index >= 0 && index < static_cast<int>(setups_.size())) setups_[index] = record;
        else setups_.push_back(record);
    }

    void show(int index, const Record& record) {
        Filling filling(*this);
        ui::Control& list = control(ids_.list);
        if (index >= 0 && index < static_cast<int>(list.items().size())) list.setItem(index, nameItem(record.name));
        else index = list.addItem(record.name);
        list.select(index);
        enableAll(true);
        showFields(record);
    }

    void enableAll(bool enable) {
        for (int id : {ids_.list, ids_.remove, ids_.rename}) control(id).setEnabled(enable);
        control(ids_.add).setEnabled(true);
        for (int id : fieldIds()) control(id).setEnabled(enable);
    }

    std::vector<std::string> names(int except = -1) const {
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(setups_.size()); ++i)
            if (i != except) out.push_back(setups_[i].name);
        return out;
    }

    bool inUse(const std::string& name) const {
        const auto& list = entries();
        return std::any_of(list.begin(), list.end(), [&](const CQuickSendSetup& e) { return usedBy(e, name); });
    }

    void onSelectionChange() {
        int now = shownIndex();
        if (now == previous_) return;
        if (previous_ >= 0 && !checkShown()) {
            control(ids_.list).select(previous_);
            return;
        }
        if (previous_ >= 0 && previous_ < static_cast<int>(setups_.size())) {
            Record left;
            readFields(left);
            left.name = setups_[previous_].name;
            setups_[previous_] = left;
        }
        Filling filling(*this);
        if (now >= 0 && now < static_cast<int>(setups_.size())) show(now, setups_[now]);
        previous_ = now;
    }

    void onAdd() {
        if (!checkShown()) return;
        std::optional<std::string> name = askNewName(context(), {}, names());
        if (!name) return;
        if (shownIndex() >= 0) storeShown();
        Record fresh;
        fresh.name = *name;
        setups_.push_back(fresh);
        show(static_cast<int>(setups_.size()), fresh);
        markModified();
    }

    void onDelete() {
        int index = shownIndex();
        if (index < 0 || index >= static_cast<int>(setups_.size())) return;
        if (inUse(setups_[index].name)) {
            message(msg::CannotDeleteInUse, ui::MessageIcon::Exclamation);
            return;
        }
        setups_.erase(setups_.begin() + index);
        control(ids_.list).deleteItem(index);
        if (!setups_.empty()) {
            int next = std::min(index, static_cast<int>(setups_.size()) - 1);
            show(next, setups_[next]);
        } else {
            Filling filling(*this);
            control(ids_.list).select(-1);
            clearFields();
            enableAll(false);
        }
        markModified();
    }

    void onRename() {
        int index = shownIndex();
        if (index < 0 || index >= static_cast<int>(setups_.size())) return;
        if (inUse(setups_[index].name)) {
            message(msg::CannotRenameInUse, ui::MessageIcon::Exclamation);
            return;
        }
        if (!checkShown()) return;
        Record record;
        readControls(record);
        std::optional<std::string> name = askNewName(context(), record.name, names(index));
        if (!name) return;
        record.name = *name;
        store(index, record);
        Filling filling(*this);
        control(ids_.list).setItem(index, nameItem(record.name));
        control(ids_.list).select(index);
        setModified(true);
    }

    // After every event: the index shown, for a selection change that must go back to it.
    void afterEvent() override { previous_ = shownIndex(); }

    SetupList<Record> setups_;
    int previous_ = -1;
};

}  // namespace pinovasetting
