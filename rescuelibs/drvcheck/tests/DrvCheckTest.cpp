// The camera driver's check and repairs on a fixture root and machine hive: the rule present,
// absent and damaged; the repairs in this process, and through pkexec for a user without rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "camlink/PortDiscovery.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestFiles.h"
#include "rescuelibs/drvcheck/DriverDeployment.h"
#include "rescuelibs/drvcheck/DriverFiles.h"
#include "rescuelibs/drvcheck/DrvCheck.h"

namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

// Each test gets its own empty root and machine hive. `root` must stay the first member, because
// the initialisers of both environment settings read its path.
class DrvCheckTest : public ::testing::Test {
protected:
    ScratchFolder root;
    ScopedEnv rootEnv{"VEXLO_SYSTEM_ROOT", root.path()};
    ScopedEnv hiveEnv{"VEXLO_MACHINE_REGISTRY", root / "etc/vexlo/machine.reg"};
    std::unique_ptr<rescue::IDrvCheck> driver = rescue::makeDrvCheck();

    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    void setMachineString(const std::string& path, const std::string& name, const std::string& value) {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::create(platform::Hive::LocalMachine, path, key), platform::RegStatus::Ok);
        ASSERT_EQ(key.set(name, platform::RegValue{value}), platform::RegStatus::Ok);
    }
};

TEST_F(DrvCheckTest, FinishInstallsWhatThePortDiscoveryFinds) {
    // Neither rule nor key exists in the fresh root, which is the only state that gives
    // kDriverNothingToClear.
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverNothingToClear);
    EXPECT_EQ(driver->FinishDriverCleanup(), rescue::kRepairDone);
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverInstalled);

    EXPECT_EQ(platform::testing::readText(root / "etc/udev/rules.d/70-vexlo-camera.rules"), rescue::kDeviceRuleText);
    EXPECT_NE(rescue::kDeviceRuleText.find("SYMLINK+=\"vexlo/" + std::string(rescue::kCameraPortName) + "\""),
              std::string_view::npos);
    EXPECT_NE(rescue::kDeviceRuleText.find("TAG+=\"uaccess\""), std::string_view::npos);
    std::vector<std::string> ids;
    // Reads the result back through the camera link's own discovery, so the test fails if the keys
    // written here and the keys read there drift apart.
    ASSERT_TRUE(camlink::refillIdList(ids));
    ASSERT_EQ(ids, std::vector<std::string>{std::string(rescue::kCameraUsbId)});
    EXPECT_EQ(camlink::portNameOfEntry(ids, 0), rescue::kCameraPortName);
}

TEST_F(DrvCheckTest, AnyPartMissingOrChangedIsDamaged) {
    const std::string rule = root / "etc/udev/rules.d/70-vexlo-camera.rules";
    const std::string usb = "System\\CurrentControlSet\\Enum\\USB\\" + std::string(rescue::kCameraUsbId);
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    // Each entry spoils one of the three parts and leaves the others as installed. Even with the
    // rule or the port key removed the answer is "damaged", because the remaining parts still
    // count as something to clear.
    const Damage damages[] = {
        {"rule edited", [&] { platform::testing::writeText(rule, "SUBSYSTEM==\"tty\", MODE=\"0666\"\n"); }},
        {"rule removed", [&] { std::filesystem::remove(rule); }},
        {"another camera registered", [&] { setMachineString("Software\\Vexlo\\Vcom\\0000", "USBID", "VID_0000&PID_0000"); }},
        {"another port", [&] { setMachineString(usb + "\\0000\\Device Parameters", "PortName", "COM9"); }},
        {"port instances removed", [&] { EXPECT_EQ(platform::RegKey::remove(platform::Hive::LocalMachine, usb), platform::RegStatus::Ok); }},
    };
    for (const Damage& damage : damages) {
        // Repairing before each entry undoes the previous damage, so every row starts from a
        // complete installation, and it shows that Finish mends each kind.
        ASSERT_EQ(driver->FinishDriverCleanup(), rescue::kRepairDone);
        damage.apply();
        EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverDamaged) << damage.what;
    }
    // Only a stray rule left is something to clear as well.
    ASSERT_EQ(driver->DeleteCameraDriver(), rescue::kRepairDone);
    // Both keys are gone by now, so the mere presence of this file has to turn the answer from 50
    // to 1.
    platform::testing::writeText(rule, "# left behind\n");
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverDamaged);
}

TEST_F(DrvCheckTest, ThePackagedRuleServesUnlessOneInEtcTakesItsPlace) {
    ASSERT_EQ(driver->FinishDriverCleanup(), rescue::kRepairDone);
    const std::string own = root / "etc/udev/rules.d/70-vexlo-camera.rules";
    const std::string packaged = root / "usr/lib/udev/rules.d/70-vexlo-camera.rules";
    // With the copy in /etc gone, the inspection falls back to the packaged path, where the same
    // text completes the installation.
    std::filesystem::remove(own);
    platform::testing::writeText(packaged, std::string(rescue::kDeviceRuleText));
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverInstalled);
    // The packaged rule is still correct, but a file of the same name in /etc hides it whatever it
    // contains.
    platform::testing::writeText(own, "# switched off\n");
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverDamaged);
    // The repair writes its own copy and leaves the package's file alone.
    ASSERT_EQ(driver->ClearCameraDriver(), rescue::kRepairDone);
    ASSERT_EQ(driver->FinishDriverCleanup(), rescue::kRepairDone);
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverInstalled);
    // Clear and Finish touch only the path in /etc, so the packaged text must have survived both.
    EXPECT_EQ(platform::testing::readText(packaged), rescue::kDeviceRuleText);
}

TEST_F(DrvCheckTest, ClearKeepsTheRegistrationAndDeleteRemovesEverything) {
    ASSERT_EQ(driver->FinishDriverCleanup(), rescue::kRepairDone);
    EXPECT_EQ(driver->ClearCameraDriver(), rescue::kRepairDone);
    EXPECT_FALSE(std::filesystem::exists(root / "etc/udev/rules.d/70-vexlo-camera.rules"));
    std::vector<std::string> ids;
    ASSERT_TRUE(camlink::refillIdList(ids));
    // Clear leaves the registration, so the camera is still listed, but its port instance is gone
    // and the port name comes back empty.
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(camlink::portNameOfEntry(ids, 0), "");
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverDamaged);

    EXPECT_EQ(driver->DeleteCameraDriver(), rescue::kRepairDone);
    // With the registration key removed as well, the discovery has no list to read and reports
    // failure.
    EXPECT_FALSE(camlink::refillIdList(ids));
    EXPECT_EQ(driver->CheckCameraDriver(), rescue::kDriverNothingToClear);
    // Nothing left to remove is no failure.
    EXPECT_EQ(driver->DeleteCameraDriver(), rescue::kRepairDone);
}

// The probe's answer to `operation` run as uid 65534 with `path` as its PATH.
std::string probeAsNobody(const std::string& operation, const std::string& path) {
    // setpriv is named by its full path because the PATH given here may hold nothing but the
    // test's own folder. The other environment variables pass through, so the probe sees the same
    // root and hive as this test.
    const std::string command = "PATH='" + path + "' /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " + PROBE +
                                " " + operation + " 2>/dev/null";
    std::string output;
    // If the shell cannot be started the output stays empty, which matches none of the expected
    // answers.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

TEST(DrvCheckWithoutRights, RepairsGoThroughPkexecAndReportItsFailures) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to change the user with setpriv";
    // Outside the private sandbox, readable by the other user, writable by root only.
    std::string root = "/tmp/drvcheck-XXXXXX";
    // mkdtemp replaces the X's in the string itself and creates the folder for its owner only, so
    // the mode has to be opened before the other user can read it.
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    ::chmod(root.c_str(), 0755);
    const std::string bin = root + "/bin";
    std::filesystem::create_directories(bin);
    // Made in advance by root, so that the other user finds an existing folder it may not write
    // to, which sends the repair to pkexec.
    std::filesystem::create_directories(root + "/etc/vexlo");
    const ScopedEnv rootEnv("VEXLO_SYSTEM_ROOT", root);
    const ScopedEnv hiveEnv("VEXLO_MACHINE_REGISTRY", root + "/etc/vexlo/machine.reg");
    const std::string systemPath = "/usr/bin:/bin";

    EXPECT_EQ(probeAsNobody("check", bin + ":" + systemPath), "50\n");
    // The search path holds only the still empty `bin`, so starting pkexec fails with ENOENT and
    // the probe prints kRepairNoPkexec.
    EXPECT_EQ(probeAsNobody("finish", bin), "2\n");  // no pkexec anywhere

    // Puts a shell script in place of pkexec. `bin` comes first in the search path, so the script
    // is found before any installed pkexec.
    const auto pkexec = [&](const std::string& body) {
        platform::testing::writeText(bin + "/pkexec", "#!/bin/sh\n" + body);
        ::chmod((bin + "/pkexec").c_str(), 0755);
    };
    pkexec("exit 126\n");  // the user dismissed the request
    // Exit code 126 becomes kRepairNotPermitted, which is 1.
    EXPECT_EQ(probeAsNobody("finish", bin + ":" + systemPath), "1\n");

    // Allowed, but the helper still runs as this user here and cannot write.
    pkexec("echo \"$@\" > /dev/null; case \"$1\" in */pinovarescue-driver) exec '" + std::string(HELPER) +
           "' \"$2\";; esac; exit 99\n");
    // The script receives the helper's path as $1 and "finish" as $2 and replaces itself with the
    // helper. That exits with 1 because it cannot write, and the probe turns this into
    // kRepairFailed, 3.
    EXPECT_EQ(probeAsNobody("finish", bin + ":" + systemPath), "3\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/etc/udev/rules.d/70-vexlo-camera.rules"));
    std::filesystem::remove_all(root);
}

TEST(DriverHelper, TakesOnlyItsThreeOperations) {
    // The empty string gives no argument and "finish extra" gives two, so both fail on the count.
    // "install" and the quoted 'finish;id' arrive as one argument each and match no operation
    // word.
    for (const char* arguments : {"", "install", "finish extra", "'finish;id'"}) {
        const std::string command = std::string(HELPER) + " " + arguments + " 2>/dev/null";
        // std::system returns a wait status, so the exit code has to be taken out of it before it
        // is compared with 2.
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << arguments;
    }
}

}  // namespace
