// Linked into every test binary: each test case gets a home, XDG and settings folders of its
// own, so that no case sees what an earlier one stored, whether the cases run one process
// each (as under ctest) or all in one. A test binary that a case runs again keeps the
// folders that case gave it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/testing/TestFiles.h"

namespace {

using platform::testing::ScopedEnv;

// A case's folders, and the variables that name them until the case ends (members end in
// reverse order: the variables are restored before the folder goes).
struct CaseFolders {
    explicit CaseFolders(std::string path) : folder(std::move(path)) {
        std::filesystem::create_directories(folder + "/.config/vexlo");
        std::filesystem::create_directories(folder + "/.local/state");
        std::filesystem::create_directories(folder + "/.local/share");
    }

    const std::string folder;
    ScopedEnv home{"HOME", folder};
    ScopedEnv config{"XDG_CONFIG_HOME", folder + "/.config"};
    ScopedEnv state{"XDG_STATE_HOME", folder + "/.local/state"};
    ScopedEnv data{"XDG_DATA_HOME", folder + "/.local/share"};
    ScopedEnv userHive{"VEXLO_USER_REGISTRY", folder + "/.config/vexlo/user.reg"};
    ScopedEnv machineHive{"VEXLO_MACHINE_REGISTRY", folder + "/machine.reg"};
    ScopedEnv sandbox{"PINOVA_TEST_SANDBOX", folder};
    ScopedEnv inCase{"PINOVA_TEST_CASE", "1"};
};

class PerTestSettings final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (std::getenv("PINOVA_TEST_CASE")) return;  // run by a case of a parent process
        scratch_.emplace();
        if (scratch_->path().empty()) scratch_.reset();
        else folders_.emplace(scratch_->path());
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        folders_.reset();
        scratch_.reset();
    }

    std::optional<platform::testing::ScratchFolder> scratch_;
    std::optional<CaseFolders> folders_;
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestSettings);
    return true;
}();

}  // namespace
