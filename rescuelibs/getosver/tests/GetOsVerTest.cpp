// The version record against fixture roots: kernels on both sides of the oldest supported one,
// and the system's name with and without os-release.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/TestFiles.h"
#include "rescuelibs/getosver/GetOsVer.h"

namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;
using platform::testing::writeText;

// `release` is the whole content of the osrelease file; the other fields are what the call must
// return and leave in the record.
struct KernelCase {
    const char* release;
    int answer;
    unsigned major, minor, build;
};

// Each release is written into a fresh root and read back through the public interface, so
// parsing, the supported-version decision and the packing of `build` are checked together.
TEST(GetOsVer, AnswersTheSupportedFamilyOnlyForANewEnoughKernel) {
    // 3.15.0 and 3.14.79 lie on either side of the limit: the first answers 5.0, the second its
    // own 3.14. Both return 1, since only an unreadable release makes the call fail.
    const KernelCase cases[] = {
        {"6.1.0-18-amd64\n", 1, 5, 0, 0x060100},
        {"3.15.0\n", 1, 5, 0, 0x030f00},
        {"4.19", 1, 5, 0, 0x041300},
        {"3.14.79-generic\n", 1, 3, 14, 0x030e4f},
        {"2.6.32-754.el6.x86_64\n", 1, 2, 6, 0x020620},
        {"garbage\n", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const KernelCase& c : cases) {
        const ScratchFolder root;
        const ScopedEnv env("VEXLO_SYSTEM_ROOT", root.path());
        writeText(root / "proc/sys/kernel/osrelease", c.release);
        rescue::OsVersionInfo info;
        std::memset(static_cast<void*>(&info), 0x5A, sizeof info);  // whatever the caller's record held
        EXPECT_EQ(rescue::makeGetOsVer()->GetWindowsVersion(&info), c.answer) << c.release;
        // Expected in the failing cases too, because the record is reset to its defaults before
        // anything is read.
        EXPECT_EQ(info.size, sizeof info) << c.release;
        EXPECT_EQ(info.major, c.major) << c.release;
        EXPECT_EQ(info.minor, c.minor) << c.release;
        EXPECT_EQ(info.build, c.build) << c.release;
        EXPECT_EQ(info.platformId, c.answer ? rescue::kPlatformLinux : 0u) << c.release;
    }
}

// One root gains files step by step, so the order matters: no os-release, then the one in usr/lib,
// then the one in etc, which must win over the other still lying there.
TEST(GetOsVer, TextIsThePrettyNameCutWithoutSplittingACharacter) {
    const ScratchFolder root;
    const ScopedEnv env("VEXLO_SYSTEM_ROOT", root.path());
    writeText(root / "proc/sys/kernel/osrelease", "6.1.0\n");
    rescue::OsVersionInfo info;

    // Only the kernel's release exists so far, which is enough for success; the text falls back to
    // "Linux".
    EXPECT_EQ(rescue::makeGetOsVer()->GetWindowsVersion(&info), 1);
    EXPECT_STREQ(info.text, "Linux");

    writeText(root / "usr/lib/os-release", "NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    rescue::makeGetOsVer()->GetWindowsVersion(&info);
    EXPECT_STREQ(info.text, "Debian GNU/Linux 12 (bookworm)");

    std::string longName;
    for (int i = 0; i < 60; ++i) longName += "\xE3\x83\xAA";  // three bytes each, 180 in all
    // Single quotes this time, where the earlier file used double ones; both kinds are to be
    // stripped.
    writeText(root / "etc/os-release", "PRETTY_NAME='" + longName + "'\n");
    rescue::makeGetOsVer()->GetWindowsVersion(&info);
    // 127 bytes would fit, but the 43rd character would be split, so 42 whole ones remain: 42 * 3
    // = 126.
    EXPECT_EQ(std::strlen(info.text), 126u);
    EXPECT_EQ(std::string(info.text), longName.substr(0, 126));
}

}  // namespace
