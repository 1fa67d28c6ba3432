#include "ui/model/Page.h"

namespace ui {

void Page::goTo(std::unique_ptr<Page> next) {
    successor_ = std::move(next);
    endDialog(IDCANCEL);
}

void PageRunner::run(std::unique_ptr<Page> first) {
    current_ = std::move(first);
    while (current_) {
        ++pagesRun_;
        current_->doModal();
        std::unique_ptr<Page> next = current_->takeSuccessor();
        current_ = std::move(next);  // the ended page goes before the next one opens
    }
}

}  // namespace ui
