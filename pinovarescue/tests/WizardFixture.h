#pragma once
// The wizard on the scripted desktop with the scripted check libraries: a test queues the
// buttons each page gets pressed, runs the wizard, and reads which pages ran, which library
// calls happened (busy pop-ups included, as "begin 187" and "end 187", and the wait cursor as
// "cursor on" and "cursor off") and which messages came.
#include <string>
#include <utility>
#include <vector>

#include "pinovarescue/core/Wizard.h"
#include "pinovarescue/core/WizardIds.h"
#include "platform/resources/Bundle.h"
#include "platform/testing/TestFiles.h"
#include "rescuelibs/fake/FakeRescueLibs.h"
#include "ui/model/testing/FakeDesktop.h"

namespace pinovarescue::testing {

namespace ids = pinovarescue::ids;

inline const platform::Resources& wizardResources() {
    static const platform::Resources resources(platform::programResourceBundle(), "ja");
    return resources;
}

class RecordingBusy final : public BusyDisplay {
public:
    explicit RecordingBusy(rescue::fake::Script& script, ui::testing::FakeDesktop& desktop)
        : script_(script), desktop_(desktop) {}
    void waitCursor(bool on) override { script_.calls.push_back(on ? "cursor on" : "cursor off"); }
    void begin(ui::Dialog& popup) override {
        // Shown as a window of its own, never as the main window.
        EXPECT_EQ(std::count(desktop_.modeless.begin(), desktop_.modeless.end(), &popup), 1);
        script_.calls.push_back("begin " + std::to_string(popup.resource().id));
    }
    void end(ui::Dialog& popup) override { script_.calls.push_back("end " + std::to_string(popup.resource().id)); }

private:
    rescue::fake::Script& script_;
    ui::testing::FakeDesktop& desktop_;
};

struct WizardFixture {
    rescue::fake::FakeRescueLibs fakes;
    ui::testing::FakeDesktop desktop;
    RecordingBusy busy{fakes.script, desktop};
    platform::testing::ScratchFolder folder;
    std::string iniPath = folder / "PinovaRescue.ini";
    std::vector<std::string> opened;  // addresses handed to the browser
    bool browserWorks = true;
    Wizard wizard{wizardResources(),
                  desktop,
                  {fakes.drvcheck, fakes.getdxver, fakes.getosver, fakes.isadmin, fakes.tzconfig},
                  busy,
                  [this](const std::string& address) {
                      opened.push_back(address);
                      return browserWorks;
                  },
                  {"https://faq.example.com/", "https://support.example.com/", "https://download.example.com/"},
                  iniPath};

    // The next run of `page` presses `buttons` in turn.
    void press(int page, std::vector<int> buttons) {
        desktop.onModal(static_cast<unsigned>(page), [buttons](ui::Dialog& dialog) {
            for (int button : buttons) EXPECT_TRUE(dialog.userClick(button)) << dialog.resource().id << ": " << button;
        });
    }
    void writeIni(const std::string& text) { platform::testing::writeText(iniPath, text); }
    std::vector<unsigned> run() {
        wizard.run();
        return desktop.modalRuns;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& box : desktop.messageBoxes) texts.push_back(box.text);
        return texts;
    }
    static std::string text(unsigned id) { return std::string(wizardResources().string(id)); }
    void setWindowsVersion(unsigned major, unsigned minor) {
        fakes.getosver.version.major = major;
        fakes.getosver.version.minor = minor;
    }
};

}  // namespace pinovarescue::testing
