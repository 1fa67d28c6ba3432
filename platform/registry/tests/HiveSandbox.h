#pragma once
// Gives each test its own empty hive files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/TestFiles.h"

class HiveSandbox : public ::testing::Test {
protected:
    std::filesystem::path userFile() const { return folder / "user.reg"; }

    // Replaces the file as another process would: written beside it and renamed over it.
    static void replaceText(const std::filesystem::path& path, const std::string& text) {
        const std::filesystem::path temporary = path.string() + ".other";
        platform::testing::writeText(temporary, text);
        std::filesystem::rename(temporary, path);
    }

    platform::testing::ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    platform::testing::ScopedEnv userHive{"VEXLO_USER_REGISTRY", userFile().string()};
    platform::testing::ScopedEnv machineHive{"VEXLO_MACHINE_REGISTRY", (folder / "machine.reg").string()};
};
