#pragma once
// The settings editor's windows on the scripted desktop, with a store of their own.
#include <gtest/gtest.h>

#include <fstream>

#include "pinovasetting/core/SettingFile.h"
#include "pinovasetting/ui/DetailSheet.h"
#include "pinovasetting/ui/NewNameDlg.h"
#include "platform/resources/Resources.h"
#include "platform/testing/TestFiles.h"
#include "ui/model/Ids.h"
#include "ui/model/testing/FakeDesktop.h"

namespace pinovasetting {

class PageFixture : public ::testing::Test {
protected:
    platform::testing::ScratchFolder home;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home / "config"};
    platform::testing::ScopedEnv registry{"VEXLO_USER_REGISTRY", home / "user.reg"};
    platform::testing::ScopedEnv machine{"VEXLO_MACHINE_ID_FILE", home / "machine-id"};
    platform::testing::ScopedEnv temp{"TMPDIR", home.path()};
    platform::Resources resources{platform::programResourceBundle(), "en"};
    ui::testing::FakeDesktop fake;
    CodePage codePage = CodePage::forLanguage("en");
    platform::Profile profile{"VEXLO", "PinovaSetting"};
    PageContext context{resources, fake, codePage, profile};

    PageFixture() { std::ofstream(home / "machine-id") << "0123\n"; }

    // The texts of the message boxes shown so far, by string id where one matches.
    std::vector<unsigned> messageIds() const {
        std::vector<unsigned> ids;
        for (const auto& box : fake.messageBoxes) {
            unsigned found = 0;
            for (unsigned id = 1; id < 300 && !found; ++id)
                if (!resources.string(id).empty() && box.text == resources.string(id)) found = id;
            ids.push_back(found);
        }
        return ids;
    }
    // The next new-name dialog takes `name` (and OK), or is cancelled.
    void answerName(std::optional<std::string> name) {
        fake.onModal(kNewNameDialog, [name](ui::Dialog& d) {
            if (!name) return;
            d.userSetText(kNewNameField, *name);
            d.userClick(ui::IDOK);
        });
    }
    template <typename Record>
    void storeSetups(const SetupList<Record>& list) {
        ASSERT_TRUE(storeKind(list, profile));
    }
};

}  // namespace pinovasetting
