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
#include <vector>

namespace {

constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME",
                                      "VEXLO_USER_REGISTRY", "VEXLO_MACHINE_REGISTRY", "PINOVA_TEST_SANDBOX",
                                      "PINOVA_TEST_CASE"};

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class PerTestSettings final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        namespace fs = std::filesystem;
        if (env("PINOVA_TEST_CASE")) return;  // run by a case of a parent process
        const std::string base = env("PINOVA_TEST_SANDBOX").value_or(fs::temp_directory_path().string());
        std::string pattern = base + "/case.XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        for (const char* name : kVariables) saved_.emplace_back(name, env(name));
        fs::create_directories(folder_ + "/.config/vexlo");
        fs::create_directories(folder_ + "/.local/state");
        fs::create_directories(folder_ + "/.local/share");
        const std::pair<const char*, std::string> values[] = {
            {"HOME", folder_},
            {"XDG_CONFIG_HOME", folder_ + "/.config"},
            {"XDG_STATE_HOME", folder_ + "/.local/state"},
            {"XDG_DATA_HOME", folder_ + "/.local/share"},
            {"VEXLO_USER_REGISTRY", folder_ + "/.config/vexlo/user.reg"},
            {"VEXLO_MACHINE_REGISTRY", folder_ + "/machine.reg"},
            {"PINOVA_TEST_SANDBOX", folder_},
            {"PINOVA_TEST_CASE", "1"},
        };
        for (const auto& [name, value] : values) ::setenv(name, value.c_str(), 1);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        if (folder_.empty()) return;
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
        saved_.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

    std::string folder_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestSettings);
    return true;
}();

}  // namespace
