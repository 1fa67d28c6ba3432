// The administrator check as root and, under setpriv, as an unprivileged user with and
// without one of the administrators' groups, against a fixture /etc/group.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/testing/TestFiles.h"
#include "rescuelibs/isadmin/IsAdmin.h"

namespace {

using platform::testing::ScopedEnv;

// The probe's answer when run as uid/gid 65534 with `groups` ("" for none) as its groups.
std::string probeAs(const std::string& groups) {
    const std::string command = "setpriv --reuid=65534 --regid=65534 " +
                                (groups.empty() ? std::string("--clear-groups") : "--groups=" + groups) + " " +
                                PROBE + " 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

TEST(IsAdmin, RootIsAdministrator) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    EXPECT_EQ(rescue::makeIsAdmin()->IsAdministrator(), 1);
}

TEST(IsAdmin, AnotherUserNeedsAnAdministratorsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to change the user with setpriv";
    // Outside the test's private sandbox, so that the other user can read the fixture.
    std::string root = "/tmp/isadmin-XXXXXX";
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    ::chmod(root.c_str(), 0755);
    const auto groups = [&root](const std::string& text) {
        platform::testing::writeText(root + "/etc/group", text);
        ::chmod((root + "/etc").c_str(), 0755);
        ::chmod((root + "/etc/group").c_str(), 0644);
    };
    const ScopedEnv env("VEXLO_SYSTEM_ROOT", root);
    groups("root:x:0:\nsudo:x:27:alice\nwheel:x:10:\nadmin:x:4100:\nstaff:x:50:nobody\n");
    EXPECT_EQ(probeAs(""), "0\n");
    EXPECT_EQ(probeAs("50"), "0\n");
    EXPECT_EQ(probeAs("27"), "1\n");
    EXPECT_EQ(probeAs("50,10"), "1\n");
    EXPECT_EQ(probeAs("4100"), "1\n");
    // Added to the group by name, before logging in again.
    groups("sudo:x:27:alice,nobody\n");
    EXPECT_EQ(probeAs(""), "1\n");
    std::filesystem::remove_all(root);
}

}  // namespace
