// The page runner: each page ends with its successor and the runner opens it, however many
// pages follow each other.
#include <gtest/gtest.h>

#include "ui/model/testing/TestTemplates.h"
#include "ui/model/Page.h"
#include "ui/model/testing/FakeDesktop.h"

namespace {

// Leads on to a new page of its own kind until `left` reaches 0, from inside its handler.
class ChainPage : public ui::Page {
public:
    ChainPage(ui::Desktop& desktop, int left, std::vector<int>& log) : Page(ui::test::sampleDialog, desktop), left_(left), log_(log) {}

protected:
    void onCommand(int id, ui::Notification notification) override {
        if (id != ui::test::kGo) return Page::onCommand(id, notification);
        log_.push_back(left_);
        if (left_ > 0) goTo(std::make_unique<ChainPage>(desktop(), left_ - 1, log_));
        else goTo(nullptr);
    }

private:
    int left_;
    std::vector<int>& log_;
};

TEST(PageRunner, RunsEverySuccessorFromTheSamePlace) {
    ui::testing::FakeDesktop desktop;
    std::vector<int> log;
    ui::PageRunner runner;
    // Far more pages than a modal run nested in the last page's handler could hold.
    constexpr int kPages = 200000;
    for (int i = 0; i <= kPages; ++i)
        desktop.onModal(ui::test::sampleDialog.id, [&runner](ui::Dialog& page) {
            EXPECT_EQ(&page, runner.current());
            page.userClick(ui::test::kGo);
        });
    runner.run(std::make_unique<ChainPage>(desktop, kPages, log));
    EXPECT_EQ(runner.pagesRun(), static_cast<unsigned>(kPages + 1));
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kPages + 1));
    EXPECT_EQ(log.back(), 0);
    EXPECT_EQ(runner.current(), nullptr);
}

TEST(PageRunner, APageEndedWithoutSuccessorEndsTheRun) {
    for (const auto& end : std::vector<std::function<void(ui::Dialog&)>>{
             [](ui::Dialog& page) { page.userClose(); },
             [](ui::Dialog& page) { page.userEscape(); },
             [](ui::Dialog&) {},  // the fake ends an untouched page as cancelled
         }) {
        ui::testing::FakeDesktop desktop;
        std::vector<int> log;
        desktop.onModal(ui::test::sampleDialog.id, [](ui::Dialog& page) { page.userClick(ui::test::kGo); });
        desktop.onModal(ui::test::sampleDialog.id, end);
        ui::PageRunner runner;
        runner.run(std::make_unique<ChainPage>(desktop, 5, log));
        EXPECT_EQ(runner.pagesRun(), 2u);
        EXPECT_EQ(log, (std::vector<int>{5}));
    }
}

}  // namespace
