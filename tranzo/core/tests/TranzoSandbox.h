#pragma once
// Each test gets its own settings store, temporary folder and destination inside a folder of
// its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/testing/TestFiles.h"

namespace tranzo::testing {

class TranzoSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"tmp", "dest", "program", "docs"}) std::filesystem::create_directories(root + "/" + sub);
        ::setenv("VEXLO_USER_REGISTRY", (root + "/user.reg").c_str(), 1);
        ::setenv("VEXLO_MACHINE_REGISTRY", (root + "/machine.reg").c_str(), 1);
        ::setenv("TMPDIR", temp().c_str(), 1);
    }

    std::string temp() const { return root + "/tmp"; }
    std::string dest() const { return root + "/dest"; }
    std::string program() const { return root + "/program"; }

    platform::testing::ScratchFolder scratch;
    const std::string root = scratch.path();
};

}  // namespace tranzo::testing
