#pragma once
// Property sheets: a dialog of tabbed pages with OK, Cancel and Apply. Pages are created
// when first shown; a page may refuse to be left or to apply, which keeps the sheet open on
// it. Apply is enabled while any page is marked modified.
#include <string>
#include <vector>

#include "ui/model/Dialog.h"

namespace ui {

class PropertySheet;

inline constexpr int ID_APPLY_NOW = 0x3021;

class PropertyPage : public Dialog {
public:
    PropertyPage(const platform::DialogTemplate& resource, Desktop& desktop);

    void setModified(bool modified);
    bool isModified() const { return modified_; }
    PropertySheet* sheet() const { return sheet_; }

protected:
    friend class PropertySheet;
    virtual bool onSetActive() { return true; }   // false: the page is not shown
    virtual bool onKillActive() { return true; }  // false: the page refuses to be left
    // OK or Apply. False keeps the sheet open on this page.
    virtual bool onApply() {
        setModified(false);
        return true;
    }
    virtual void onReset() {}  // Cancel
    // Enter and Escape inside a page are the sheet's.
    void onOK() override;
    void onCancel() override;

private:
    PropertySheet* sheet_ = nullptr;
    bool modified_ = false;
};

class PropertySheet : public Dialog {
public:
    PropertySheet(std::string caption, Desktop& desktop);

    // Pages are not owned and must outlive the sheet's run.
    void addPage(PropertyPage& page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage& page(int index) { return *pages_[index]; }
    int activeIndex() const { return active_; }
    PropertyPage* activePage() { return active_ >= 0 ? pages_[active_] : nullptr; }
    // Activates a page as a click on its tab does; false when the current page refuses to
    // be left or the new one to be shown.
    bool setActivePage(int index);
    bool userSelectPage(int index) {
        bool done = false;
        deliver([&] { done = setActivePage(index); });
        return done;
    }
    // The captions of OK, Cancel and Apply, for a program whose language is not English.
    void setButtonTexts(std::string ok, std::string cancel, std::string apply);
    // Applies every created page; false when one refused (it is then the active page).
    bool applyAll();
    void pageModifiedChanged();

protected:
    bool onInitDialog() override;
    void onCommand(int id, Notification notification) override;
    void onOK() override;
    void onCancel() override;

private:
    std::vector<PropertyPage*> pages_;
    int active_ = -1;
};

}  // namespace ui
