/*
 * Gives a running test a folder of its own, named after its suite and test, and two helpers that
 * read and write whole files byte for byte. The folder lives exactly as long as the object. The
 * constructor needs a current test from GoogleTest, which is null outside a running test, so a
 * TestFolder cannot be a global.
 */
#pragma once
// A fresh, empty folder for one test inside the test sandbox, removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pinftpd::testing {

class TestFolder {
public:
    TestFolder() {
        const char* sandbox = std::getenv("PINOVA_TEST_SANDBOX");
        std::filesystem::path base = sandbox ? sandbox : std::filesystem::temp_directory_path();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = base / "pinftpd" / (std::string(info->test_suite_name()) + "." + info->name());
        // Removes what a run that ended without its destructor left under the same name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }

    std::string path(const std::string& name = "") const { return name.empty() ? path_.string() : (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace pinftpd::testing
