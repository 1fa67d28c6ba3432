#pragma once
// Gives each test its own empty hive files, so that tests can run in parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class HiveSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        const char* sandbox = std::getenv("PINOVA_TEST_SANDBOX");
        const std::filesystem::path base = sandbox && *sandbox ? std::filesystem::path(sandbox)
                                                               : std::filesystem::temp_directory_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) c = c == '/' ? '_' : c;
        folder = base / "pinova-registry-tests" / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("VEXLO_USER_REGISTRY", userFile().c_str(), 1);
        ::setenv("VEXLO_MACHINE_REGISTRY", (folder / "machine.reg").c_str(), 1);
    }

    std::filesystem::path userFile() const { return folder / "user.reg"; }

    static std::string readText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Replaces the file as another process would: written beside it and renamed over it.
    static void replaceText(const std::filesystem::path& path, const std::string& text) {
        const std::filesystem::path temporary = path.string() + ".other";
        std::ofstream(temporary, std::ios::binary) << text;
        std::filesystem::rename(temporary, path);
    }

    std::filesystem::path folder;
};
