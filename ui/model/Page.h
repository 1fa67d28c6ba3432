#pragma once
// A program whose main window is a sequence of pages (a wizard): a page ends with the page
// that follows it, and the runner opens that one once the ended page's run has returned. So
// every page runs from the same place, however many follow each other, and the stack never
// grows with the pages seen.
#include <memory>

#include "ui/model/Dialog.h"

namespace ui {

class Page : public Dialog {
public:
    using Dialog::Dialog;

    // The page that follows; nullptr when this page ended the program.
    std::unique_ptr<Page> takeSuccessor() { return std::move(successor_); }

protected:
    // Ends this page with `next` to follow it (nullptr: no page follows, the program ends).
    void goTo(std::unique_ptr<Page> next);

private:
    std::unique_ptr<Page> successor_;
};

class PageRunner {
public:
    // Runs `first` modally, then each successor, one at a time; returns when a page ends
    // without one (its close box, Escape, or a handler that names none).
    void run(std::unique_ptr<Page> first);

    // The page shown now: the program's main window. nullptr outside run().
    Page* current() const { return current_.get(); }
    unsigned pagesRun() const { return pagesRun_; }

private:
    std::unique_ptr<Page> current_;
    unsigned pagesRun_ = 0;
};

}  // namespace ui
