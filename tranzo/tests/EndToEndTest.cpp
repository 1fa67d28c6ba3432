// The real tranzo binary against a virtual camera card made by pinova-card.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::namesIn;
using platform::testing::readText;

// The kernel keeps the low 8 bits of an exit code: 1009 arrives as 241.
int exitStatusOf(int code) { return code & 0xFF; }

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"home", "tmp", "dest", "no-port-drivers", "disk-driver"})
            fs::create_directories(root + "/" + sub);
        fs::create_symlink(GPHOTO2_DISK_DRIVER, root + "/disk-driver/disk.so");
        runtime = "/tmp/tranzo-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(runtime.data()), nullptr);
        ASSERT_EQ(shell(std::string(PINOVA_CARD) + " make " + quoted(card()) + " >/dev/null"), 0);
    }
    void TearDown() override { fs::remove_all(runtime); }

    std::string card() const { return root + "/card"; }
    std::string dest() const { return root + "/dest"; }

    // The user's environment of every run: a home of its own, its own settings store.
    std::string environment() const {
        const std::string home = root + "/home";
        return "env -i PATH=/usr/bin:/bin HOME=" + quoted(home) + " XDG_CONFIG_HOME=" + quoted(home + "/.config") +
               " XDG_STATE_HOME=" + quoted(home + "/.local/state") + " XDG_RUNTIME_DIR=" + quoted(runtime) +
               " TMPDIR=" + quoted(root + "/tmp") + " VEXLO_USER_REGISTRY=" + quoted(home + "/user.reg") +
               " VEXLO_MACHINE_REGISTRY=" + quoted(home + "/machine.reg") + " VEXLO_CAMERA=" + quoted(camera) +
               " IOLIBS=" + quoted(root + "/" + portDrivers) + " " + display;
    }

    static int shell(const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int tranzo(const std::string& arguments, const std::string& redirect = " 2>/dev/null") {
        return shell(environment() + TRANZO_BINARY + " " + arguments + redirect);
    }

    platform::testing::ScratchFolder scratch;
    const std::string root = scratch.path();
    std::string runtime;
    std::string camera = "";  // set by each test
    std::string display = "";  // "NAME=value " of the display the windowed mode uses
    // libgphoto2's port drivers: none, so that no run probes USB, or its directory driver alone.
    std::string portDrivers = "no-port-drivers";
};

TEST_F(EndToEnd, FirstRunSavesEverythingSecondNothingAndSdAgain) {
    camera = card();
    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    const std::vector<std::string> first = namesIn(dest());
    ASSERT_EQ(first.size(), 9u);  // eight camera files, one of them an image with a sound part
    for (const std::string& name : first) {
        EXPECT_TRUE(name.size() > 18 && name[8] == '-' && name.compare(9, 4, "VIMG") == 0) << name;
    }
    EXPECT_TRUE(namesIn(root + "/tmp").empty());

    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    EXPECT_EQ(namesIn(dest()), first);

    ASSERT_EQ(tranzo("-SD -d " + quoted(dest())), 0);
    EXPECT_EQ(namesIn(dest()).size(), 18u);
    EXPECT_TRUE(namesIn(root + "/tmp").empty());
}

TEST_F(EndToEnd, AbsentCameraEndsWith1009) {
    camera = root + "/no-camera-here";
    EXPECT_EQ(tranzo("-s -d " + quoted(dest())), exitStatusOf(1009));
    EXPECT_TRUE(namesIn(dest()).empty());
}

TEST_F(EndToEnd, ACardBehindLibgphoto2GivesWhatTheCardFolderGives) {
    camera = card();
    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    const std::vector<std::string> fromFolder = namesIn(dest());
    ASSERT_EQ(fromFolder.size(), 9u);

    // A user who has never downloaded, the same card through libgphoto2.
    fs::remove_all(root + "/home");
    fs::create_directories(root + "/home");
    const std::string second = root + "/dest2";
    fs::create_directories(second);
    camera = "gphoto2:disk:" + card();
    portDrivers = "disk-driver";
    ASSERT_EQ(tranzo("-s -d " + quoted(second)), 0);
    ASSERT_EQ(namesIn(second), fromFolder);
    for (const std::string& name : fromFolder) EXPECT_EQ(readText(second + "/" + name), readText(dest() + "/" + name)) << name;
    ASSERT_EQ(tranzo("-s -d " + quoted(second)), 0);
    EXPECT_EQ(namesIn(second), fromFolder);
    ASSERT_EQ(tranzo("-SD -d " + quoted(second)), 0);
    EXPECT_EQ(namesIn(second).size(), 18u);
    EXPECT_TRUE(namesIn(root + "/tmp").empty());
}

TEST_F(EndToEnd, AMissingLibgphoto2CameraEndsWith1009) {
    for (const std::string& missing : {"gphoto2:disk:" + root + "/no-camera-here", std::string("gphoto2:usb:")}) {
        SCOPED_TRACE(missing);
        camera = missing;
        portDrivers = "disk-driver";
        EXPECT_EQ(tranzo("-s -d " + quoted(dest())), exitStatusOf(1009));
        EXPECT_TRUE(namesIn(dest()).empty());
    }
}

TEST_F(EndToEnd, CommandLineErrorsAndTheWindowedMode) {
    camera = card();
    EXPECT_EQ(tranzo("-s"), exitStatusOf(1004));
    EXPECT_EQ(tranzo("-s -d"), exitStatusOf(1004));
    EXPECT_EQ(tranzo("-s -d " + quoted(root + "/a/b")), exitStatusOf(1002));
    // No display, or one that cannot be opened: a message that points at the silent mode.
    EXPECT_EQ(tranzo("", " 2>" + quoted(root + "/stderr")), 1);
    EXPECT_NE(readText(root + "/stderr").find("no display"), std::string::npos);
    EXPECT_NE(readText(root + "/stderr").find("tranzo -s"), std::string::npos);
    display = "DISPLAY=:97 ";  // no X server there
    EXPECT_EQ(tranzo("", " 2>" + quoted(root + "/stderr")), 1);
    EXPECT_NE(readText(root + "/stderr").find("cannot be opened"), std::string::npos);
    EXPECT_EQ(readText(root + "/stderr").find("qt."), std::string::npos);  // never Qt's own fatal message
    EXPECT_EQ(tranzo("--help", " >" + quoted(root + "/help")), 0);
    EXPECT_NE(readText(root + "/help").find("-d FOLDER"), std::string::npos);
    EXPECT_EQ(tranzo("--version", " >" + quoted(root + "/version")), 0);
    EXPECT_EQ(readText(root + "/version").rfind("tranzo ", 0), 0u);
}

TEST_F(EndToEnd, AFullDiskEndsWith1001AndKeepsWhatWasSaved) {
    camera = card();
    // A small file system of our own: a tmpfs in a private mount namespace.
    const std::string small = root + "/small";
    fs::create_directories(small);
    if (shell("unshare -rm sh -c " + quoted("mount -t tmpfs -o size=40k tmpfs " + quoted(small)) + " 2>/dev/null") != 0) {
        GTEST_SKIP() << "no private mount namespace here for a small file system";
    }
    const std::string script = "mount -t tmpfs -o size=40k tmpfs " + quoted(small) + " && " + environment() +
                               TRANZO_BINARY + " -s -d " + quoted(small) + " 2>/dev/null; echo $? >" +
                               quoted(root + "/status") + "; ls " + quoted(small) + " >" + quoted(root + "/saved");
    ASSERT_EQ(shell("unshare -rm sh -c " + quoted(script)), 0);
    EXPECT_EQ(std::stoi(readText(root + "/status")), exitStatusOf(1001));
    std::istringstream saved(readText(root + "/saved"));
    std::vector<std::string> names;
    for (std::string line; std::getline(saved, line);) names.push_back(line);
    EXPECT_FALSE(names.empty()) << "the files that fitted stay";
    EXPECT_LT(names.size(), 9u);
    EXPECT_TRUE(namesIn(root + "/tmp").empty());
}

}  // namespace

// The resident downloader: a second start hands "show" to the first and ends; SIGTERM closes
// the first through its exit path, which saves the window's corner and the idle state.
TEST_F(EndToEnd, ASecondStartReachesTheFirstAndSigtermClosesIt) {
    camera = card();
    display = "QT_QPA_PLATFORM=offscreen ";
    const std::string pidFile = root + "/pid";
    ASSERT_EQ(shell(environment() + TRANZO_BINARY + " >" + quoted(root + "/first.out") + " 2>&1 & echo $! >" +
                    quoted(pidFile)),
              0);
    const pid_t pid = std::stoi(readText(pidFile));
    bool listening = false;
    for (int i = 0; i < 200 && !listening; ++i) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(runtime + "/vexlo", ignored))
            listening = listening || entry.path().filename().string().find("VEXLO Tranzo") != std::string::npos;
        if (!listening) ::usleep(50'000);
    }
    ASSERT_TRUE(listening) << readText(root + "/first.out");

    display = "";  // the second start needs no display of its own
    EXPECT_EQ(tranzo("", " 2>" + quoted(root + "/second.err")), 0);
    EXPECT_EQ(readText(root + "/second.err"), "");
    EXPECT_EQ(::kill(pid, 0), 0) << "the first instance ended";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = ::kill(pid, 0) != 0;
        if (!ended) ::usleep(50'000);
    }
    ASSERT_TRUE(ended);
    const std::string settings = readText(root + "/home/user.reg");
    EXPECT_NE(settings.find("\"Status\"=dword:00000000"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"xPosition\""), std::string::npos) << settings;
}
