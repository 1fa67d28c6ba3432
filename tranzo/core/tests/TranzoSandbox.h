#pragma once
// Each test gets its own folder with its own settings store, temporary folder and
// destination, so that tests can run in parallel and look at what was left behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tranzo::testing {

class TranzoSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        const char* sandbox = std::getenv("PINOVA_TEST_SANDBOX");
        const std::filesystem::path base =
            sandbox && *sandbox ? std::filesystem::path(sandbox) : std::filesystem::temp_directory_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) c = c == '/' ? '_' : c;
        root = (base / "tranzo-tests" / name).string();
        std::filesystem::remove_all(root);
        for (const char* sub : {"tmp", "dest", "program", "docs"}) std::filesystem::create_directories(root + "/" + sub);
        ::setenv("VEXLO_USER_REGISTRY", (root + "/user.reg").c_str(), 1);
        ::setenv("VEXLO_MACHINE_REGISTRY", (root + "/machine.reg").c_str(), 1);
        ::setenv("TMPDIR", temp().c_str(), 1);
    }

    std::string temp() const { return root + "/tmp"; }
    std::string dest() const { return root + "/dest"; }
    std::string program() const { return root + "/program"; }

    static void writeFile(const std::string& path, const std::string& text = "x") {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Names in a folder, sorted.
    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
};

}  // namespace tranzo::testing
