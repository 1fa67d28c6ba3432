// The real tranzo binary against a virtual camera card made by pinova-card.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

    // Runs tranzo and keeps what it printed on standard error in `errors`.
    int tranzoWithErrors(const std::string& arguments) {
        const int status = tranzo(arguments, " 2>" + quoted(root + "/stderr"));
        errors = readText(root + "/stderr");
        return status;
    }

    platform::testing::ScratchFolder scratch;
    const std::string root = scratch.path();
    std::string runtime;
    std::string camera = "";  // set by each test
    std::string display = "";  // "NAME=value " of the display the windowed mode uses
    // libgphoto2's port drivers: none, so that no run probes USB, or its directory driver alone.
    std::string portDrivers = "no-port-drivers";
    std::string errors;
};

TEST_F(EndToEnd, FirstRunSavesEverythingSecondNothingAndSdAgain) {
    camera = card();
    ASSERT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), 0);
    EXPECT_EQ(errors, "") << "success says nothing";
    const std::vector<std::string> first = namesIn(dest());
    ASSERT_EQ(first.size(), 16u);  // fifteen camera files, one of them an image with a sound part
    for (const std::string& name : first) {
        EXPECT_TRUE(name.size() > 18 && name[8] == '-' && name.compare(9, 4, "VIMG") == 0) << name;
    }
    EXPECT_TRUE(namesIn(root + "/tmp").empty());

    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    EXPECT_EQ(namesIn(dest()), first);

    ASSERT_EQ(tranzo("-SD -d " + quoted(dest())), 0);
    EXPECT_EQ(namesIn(dest()).size(), 32u);
    EXPECT_TRUE(namesIn(root + "/tmp").empty());
}

// A movie and a sound that a camera's crash left behind: valid RIFF headers over bodies of
// zeros, whose chunks are no chunks. They are saved whole under the camera's date of them (the
// file time), and the card's other files are saved with them.
TEST_F(EndToEnd, DamagedMoviesAndSoundsAreSavedWholeUnderTheCameraDate) {
    camera = card();
    const std::string folder = card() + "/DCIM/100VEXLO/";
    const auto zeroBodied = [&](const std::string& name, const std::string& form, std::size_t size) {
        std::string bytes(size, '\0');
        bytes.replace(0, 4, "RIFF");
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((size - 8) >> (8 * i));
        bytes.replace(8, 4, form);
        platform::testing::writeText(folder + name, bytes);
        // 2023-04-05 12:00 UTC: the 5th of April in the time zones of the tests.
        const struct timespec times[2] = {{1680696000, 0}, {1680696000, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0);
        return bytes;
    };
    const std::string movie = zeroBodied("VMOV0900.AVI", "AVI ", 4 << 20);
    const std::string sound = zeroBodied("VSND0901.WAV", "WAVE", 1 << 20);

    ASSERT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), 0) << errors;
    const std::vector<std::string> saved = namesIn(dest());
    EXPECT_EQ(saved.size(), 18u);  // the card's sixteen and the two damaged ones
    std::vector<std::string> damaged;
    std::copy_if(saved.begin(), saved.end(), std::back_inserter(damaged),
                 [](const std::string& name) { return name.rfind("20230405-", 0) == 0; });
    ASSERT_EQ(damaged.size(), 2u);
    for (const std::string& name : damaged) {
        const bool isMovie = name.ends_with(".AVI");
        EXPECT_TRUE(isMovie || name.ends_with(".WAV")) << name;
        EXPECT_TRUE(readText(dest() + "/" + name) == (isMovie ? movie : sound)) << name << " was not saved whole";
    }
}

TEST_F(EndToEnd, LostOrDamagedSettingsNeverStopTheNextRun) {
    camera = card();
    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    const std::vector<std::string> first = namesIn(dest());
    std::vector<std::string> contents;
    for (const std::string& name : first) contents.push_back(readText(dest() + "/" + name));

    // The file numbers start again at 1, where every name of the first run is taken.
    const std::string settings = root + "/home/user.reg";
    fs::remove(settings);
    ASSERT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(namesIn(dest()).size(), 32u);

    // A damaged settings file is moved aside by the store, which says so; the run goes on.
    platform::testing::writeText(settings, "not a settings file");
    ASSERT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), 0) << errors;
    EXPECT_NE(errors.find("moved aside"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("(code "), std::string::npos) << "no failure: " << errors;
    EXPECT_EQ(namesIn(dest()).size(), 48u);

    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(readText(dest() + "/" + first[i]), contents[i]) << first[i] << " was overwritten";
    }
}

TEST_F(EndToEnd, AbsentCameraEndsWith1009) {
    camera = root + "/no-camera-here";
    EXPECT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), exitStatusOf(1009));
    EXPECT_EQ(errors, "tranzo: no camera: the connection could not be opened (code 1009; the shell sees 241)\n");
    EXPECT_TRUE(namesIn(dest()).empty());
}

TEST_F(EndToEnd, ACardBehindLibgphoto2GivesWhatTheCardFolderGives) {
    // Without the files libgphoto2's directory driver does not offer (HEIC, XMP).
    fs::remove_all(card());
    ASSERT_EQ(shell(std::string(PINOVA_CARD) + " make " + quoted(card()) + " --modern 0 >/dev/null"), 0);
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

TEST_F(EndToEnd, TheFilesOfTodaysCamerasAreSavedAsTheyAreThroughBothLinks) {
    const std::string folder = card() + "/DCIM/100VEXLO/";
    camera = card();
    ASSERT_EQ(tranzo("-s -v -d " + quoted(dest()), " >" + quoted(root + "/out") + " 2>/dev/null"), 0);
    const std::string told = readText(root + "/out");
    // Camera name, saved name: the raws, the HEIC picture and the movies keep their own
    // extension; the DNG's sidecar takes its name; the MOV without a date takes the file's.
    const struct {
        const char* cameraName;
        std::string saved;
    } kept[] = {
        {"IMG_0008.HEIC", "20240601-VIMG0001.HEIC"}, {"IMG_0009.DNG", "20240601-VIMG0002.DNG"},
        {"IMG_0009.XMP", "20240601-VIMG0002.XMP"},   {"IMG_0010.CR2", "20240601-VIMG0003.CR2"},
        {"IMG_0011.CR3", "20240601-VIMG0004.CR3"},   {"VID_0012.MP4", "20240601-VIMG0005.MP4"},
        {"VID_0013.MOV", ""},
    };
    for (const auto& each : kept) {
        if (each.saved.empty()) continue;
        EXPECT_NE(told.find(std::string(each.cameraName) + " -> " + dest() + "/" + each.saved + "\n"), std::string::npos)
            << told;
        EXPECT_EQ(readText(dest() + "/" + each.saved), readText(folder + each.cameraName)) << each.saved;
    }
    const std::vector<std::string> saved = namesIn(dest());
    const auto mov = std::find_if(saved.begin(), saved.end(), [](const std::string& n) { return n.ends_with("-VIMG0006.MOV"); });
    ASSERT_NE(mov, saved.end());
    EXPECT_EQ(readText(dest() + "/" + *mov), readText(folder + "VID_0013.MOV"));
    EXPECT_TRUE(told.ends_with("16 saved, 0 skipped as saved before, 0 left for their kind\n")) << told;

    // The same card behind libgphoto2's directory driver, which offers all of them but the HEIC
    // picture and the XMP sidecar.
    const std::string second = root + "/dest2";
    fs::create_directories(second);
    camera = "gphoto2:disk:" + card();
    portDrivers = "disk-driver";
    ASSERT_EQ(tranzo("-sd --verbose -d " + quoted(second), " >" + quoted(root + "/out") + " 2>/dev/null"), 0);
    for (const char* name : {"IMG_0009.DNG", "IMG_0010.CR2", "IMG_0011.CR3", "VID_0012.MP4", "VID_0013.MOV"}) {
        const std::string line = readText(root + "/out");
        const std::size_t at = line.find(std::string(name) + " -> ");
        ASSERT_NE(at, std::string::npos) << name << "\n" << line;
        const std::size_t from = at + std::string(name).size() + 4;
        EXPECT_EQ(readText(line.substr(from, line.find('\n', from) - from)), readText(folder + name)) << name;
    }
    EXPECT_TRUE(namesIn(root + "/tmp").empty());
}

// HEIC and CR3 pictures keep their dates in boxes that exiv2 reads, through the plugin beside
// tranzo. A tranzo without the plugin saves them under the camera's date of them (the file
// time), and says so once when asked to tell.
TEST_F(EndToEnd, DatesInsideHeicAndCr3ComeFromThePluginElseFromTheCamera) {
    const std::string folder = card() + "/DCIM/100VEXLO/";
    std::tm noon{};  // 2030-02-03, a day in every time zone
    noon.tm_year = 130;
    noon.tm_mon = 1;
    noon.tm_mday = 3;
    noon.tm_hour = 12;
    const timespec times[2] = {{::timegm(&noon), 0}, {::timegm(&noon), 0}};
    for (const char* name : {"IMG_0008.HEIC", "IMG_0011.CR3"})
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0) << name;
    camera = card();
    const auto savedAs = [&](const std::string& told, const std::string& cameraName, const std::string& to) {
        const std::size_t at = told.find(cameraName + " -> " + to + "/");
        return at == std::string::npos ? std::string() : told.substr(at + cameraName.size() + to.size() + 5, 8);
    };

    ASSERT_EQ(tranzo("-s -v -d " + quoted(dest()), " >" + quoted(root + "/out") + " 2>" + quoted(root + "/stderr")), 0);
    std::string told = readText(root + "/out");
    EXPECT_EQ(savedAs(told, "IMG_0008.HEIC", dest()), "20240601") << told;
    EXPECT_EQ(savedAs(told, "IMG_0011.CR3", dest()), "20240601") << told;
    EXPECT_EQ(readText(root + "/stderr"), "");

    const std::string alone = root + "/alone";
    fs::create_directories(alone);
    fs::copy_file(TRANZO_BINARY, alone + "/tranzo");
    const std::string second = root + "/dest2";
    fs::create_directories(second);
    ASSERT_EQ(shell(environment() + alone + "/tranzo -sd -v -d " + quoted(second) + " >" + quoted(root + "/out") +
                    " 2>" + quoted(root + "/stderr")),
              0);
    told = readText(root + "/out");
    EXPECT_EQ(savedAs(told, "IMG_0008.HEIC", second), "20300203") << told;
    EXPECT_EQ(savedAs(told, "IMG_0011.CR3", second), "20300203") << told;
    EXPECT_EQ(savedAs(told, "IMG_0010.CR2", second), "20240601") << "our own TIFF reader needs no plugin\n" << told;
    const std::string errors = readText(root + "/stderr");
    const std::string notice = "tranzo: the dates inside HEIF, CR3, PNG, WebP and some raw images cannot be read, "
                               "their camera dates are used (" + alone + "/pinova-exiv2.so: ";
    EXPECT_EQ(errors.rfind(notice, 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // Unasked, it says nothing.
    ASSERT_EQ(shell(environment() + alone + "/tranzo -sd -d " + quoted(second) + " 2>" + quoted(root + "/stderr")), 0);
    EXPECT_EQ(readText(root + "/stderr"), "");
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
    struct Case {
        std::string arguments;
        int code;
        std::string error;
    };
    const Case cases[] = {
        {"-s", 1004, "tranzo: no destination folder given (-s -d FOLDER) (code 1004; the shell sees 236)\n"},
        {"-s -d", 1004, "tranzo: no destination folder given (-s -d FOLDER) (code 1004; the shell sees 236)\n"},
        {"-s -d " + quoted(root + "/a/b"), 1002,
         "tranzo: the destination cannot be created or written: " + root + "/a/b (code 1002; the shell sees 234)\n"},
        {"-s -d /", 1002, "tranzo: the destination cannot be created or written: / (code 1002; the shell sees 234)\n"},
        {"-s -d " + quoted(root + "/../../../../../../../../../../.."), 1002,
         "tranzo: the destination cannot be created or written: " + root +
             "/../../../../../../../../../../.. (code 1002; the shell sees 234)\n"},
        {"-s -x -d " + quoted(root + "/a/b"), 1002,
         "tranzo: unknown switch -x ignored (see tranzo --help)\n"
         "tranzo: the destination cannot be created or written: " + root + "/a/b (code 1002; the shell sees 234)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tranzoWithErrors(c.arguments), exitStatusOf(c.code)) << c.arguments;
        EXPECT_EQ(errors, c.error) << c.arguments;
    }
    // No display, or one that cannot be opened: a message that points at the silent mode.
    EXPECT_EQ(tranzo("", " 2>" + quoted(root + "/stderr")), 1);
    EXPECT_NE(readText(root + "/stderr").find("no display"), std::string::npos);
    EXPECT_NE(readText(root + "/stderr").find("tranzo -s"), std::string::npos);
    display = "DISPLAY=:97 ";  // no X server there
    EXPECT_EQ(tranzo("", " 2>" + quoted(root + "/stderr")), 1);
    EXPECT_NE(readText(root + "/stderr").find("cannot connect to the display"), std::string::npos);
    EXPECT_EQ(readText(root + "/stderr").find("qt."), std::string::npos);  // never Qt's own fatal message
    EXPECT_EQ(tranzo("--help", " >" + quoted(root + "/help")), 0);
    const std::string help = readText(root + "/help");
    EXPECT_NE(help.find("-d FOLDER"), std::string::npos);
    EXPECT_NE(help.find("  1002  (234)  "), std::string::npos) << help;
    EXPECT_EQ(tranzo("--version", " >" + quoted(root + "/version")), 0);
    EXPECT_EQ(readText(root + "/version").rfind("tranzo ", 0), 0u);
}

TEST_F(EndToEnd, LinksOnTheCardAreNeverFollowed) {
    camera = card();
    // Pictures outside the card, reachable only through links on it.
    const std::string outside = root + "/outside";
    fs::create_directories(outside + "/folder");
    fs::copy_file(card() + "/DCIM/100VEXLO/VIMG0002.JPG", outside + "/private.jpg");
    fs::copy_file(card() + "/DCIM/100VEXLO/VIMG0003.JPG", outside + "/folder/VIMG0200.JPG");
    fs::create_symlink(outside + "/private.jpg", card() + "/DCIM/100VEXLO/VIMG0100.JPG");
    fs::create_symlink(outside + "/folder", card() + "/DCIM/101OUT");
    ASSERT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(namesIn(dest()).size(), 16u) << "only the card's own files";

    ASSERT_EQ(tranzoWithErrors("-sd --verbose -d " + quoted(dest())), 0) << errors;
    EXPECT_EQ(errors, "tranzo: " + card() + "/DCIM/100VEXLO/VIMG0100.JPG skipped: a symbolic link\n"
                      "tranzo: " + card() + "/DCIM/101OUT skipped: a symbolic link\n");
    EXPECT_EQ(namesIn(dest()).size(), 32u);
}

TEST_F(EndToEnd, MoreFilesThanFileNumbersReachAreSaidAndOfferedAgain) {
    camera = card();
    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    const std::vector<std::string> first = namesIn(dest());
    // 65537 more pictures, older than the stored comparing date, so that the camera refuses
    // them quickly: a few files under many names each.
    const std::string many = card() + "/DCIM/102MANY";
    fs::create_directories(many);
    std::string source;
    for (int i = 0; i < 65537; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "A%05d.JPG", i);
        if (i % 30000 == 0) {
            source = many + "/" + name;
            platform::testing::writeText(source, "");
            fs::last_write_time(source, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
        } else {
            fs::create_hard_link(source, many + "/" + name);
        }
    }
    ASSERT_EQ(tranzoWithErrors("-s -d " + quoted(dest())), exitStatusOf(1015));
    EXPECT_EQ(errors, "tranzo: the number of files could not be read, or not all files can be fetched: 17 of the "
                      "camera's 65552 files (code 1015; the shell sees 247)\n");
    EXPECT_EQ(namesIn(dest()), first);

    // The listing counts past the last file number and ends.
    EXPECT_EQ(shell(std::string(PINOVA_CARD) + " list " + quoted(card()) + " >" + quoted(root + "/list") + " 2>" +
                    quoted(root + "/stderr")),
              0);
    EXPECT_EQ(readText(root + "/stderr"), "pinova-card: 17 of the camera's 65552 files lie past the last file number (65535)\n");
    const std::string list = readText(root + "/list");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1 + 65535);
}

// Runs killed at any moment: whatever a stored comparing date covers is on the disk whole, and
// the next runs remove what the killed ones left in the temporary folder.
TEST_F(EndToEnd, KilledRunsLoseNothingTheComparingDateCoversAndLeaveNothingBehind) {
    camera = card();
    // What a run that is not disturbed saves, by content.
    const std::string reference = root + "/reference";
    fs::create_directories(reference);
    ASSERT_EQ(tranzo("-s -d " + quoted(reference)), 0);
    std::vector<std::string> whole;
    for (const std::string& name : namesIn(reference)) whole.push_back(readText(reference + "/" + name));
    std::sort(whole.begin(), whole.end());
    fs::remove_all(root + "/home");
    fs::create_directories(root + "/home");

    const std::string stored = root + "/home/user.reg";
    const auto dateStored = [&] { return fs::exists(stored) && readText(stored).find("Silent\\Duplicate\\") != std::string::npos; };
    for (int round = 0; round < 40; ++round) {
        // Killed after a delay that grows by a millisecond each round, until runs get to the end.
        char delay[16];
        std::snprintf(delay, sizeof delay, "%.3f", round / 1000.0);
        tranzo("-s -d " + quoted(dest()) + " & pid=$!; sleep " + delay + "; kill -9 $pid 2>/dev/null; wait $pid",
               " 2>/dev/null");
        for (const std::string& name : namesIn(dest())) {
            EXPECT_TRUE(std::binary_search(whole.begin(), whole.end(), readText(dest() + "/" + name)))
                << name << " is not a whole file, round " << round;
        }
    }
    if (!dateStored()) {
        ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    }
    // Everything the stored date covers is there, whole.
    std::vector<std::string> saved;
    for (const std::string& name : namesIn(dest())) saved.push_back(readText(dest() + "/" + name));
    for (const std::string& content : whole) EXPECT_NE(std::find(saved.begin(), saved.end(), content), saved.end());
    ASSERT_EQ(tranzo("-s -d " + quoted(dest())), 0);
    EXPECT_TRUE(namesIn(root + "/tmp").empty()) << namesIn(root + "/tmp").front();
}

TEST_F(EndToEnd, AFullOrReadOnlyDiskIsReportedAndKeepsWhatWasSaved) {
    camera = card();
    // A small file system of our own: a tmpfs in a private mount namespace.
    const std::string small = root + "/small";
    fs::create_directories(small);
    if (shell("unshare -rm sh -c " + quoted("mount -t tmpfs -o size=40k tmpfs " + quoted(small)) + " 2>/dev/null") != 0) {
        GTEST_SKIP() << "no private mount namespace here for a small file system";
    }
    for (const std::string options : {"size=40k", "ro"}) {
        SCOPED_TRACE(options);
        const std::string script = "mount -t tmpfs -o " + options + " tmpfs " + quoted(small) + " && " +
                                   environment() + TRANZO_BINARY + " -s -d " + quoted(small) + " 2>" +
                                   quoted(root + "/stderr") + "; echo $? >" + quoted(root + "/status") + "; ls " +
                                   quoted(small) + " >" + quoted(root + "/saved");
        ASSERT_EQ(shell("unshare -rm sh -c " + quoted(script)), 0);
        const int status = std::stoi(readText(root + "/status"));
        std::istringstream saved(readText(root + "/saved"));
        std::vector<std::string> names;
        for (std::string line; std::getline(saved, line);) names.push_back(line);
        errors = readText(root + "/stderr");
        EXPECT_TRUE(namesIn(root + "/tmp").empty());
        if (options == "ro") {
            // The first file cannot be written: the line names it.
            EXPECT_EQ(status, exitStatusOf(1002));
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(errors.rfind("tranzo: the destination cannot be created or written: " + small + "/", 0), 0u)
                << errors;
            EXPECT_NE(errors.find(" (code 1002; the shell sees 234)\n"), std::string::npos) << errors;
        } else {
            EXPECT_EQ(status, exitStatusOf(1001));
            EXPECT_FALSE(names.empty()) << "the files that fitted stay";
            EXPECT_LT(names.size(), 9u);
            EXPECT_EQ(errors.rfind("tranzo: the disk is full (what was saved so far stays): ", 0), 0u) << errors;
            EXPECT_NE(errors.find(" (code 1001; the shell sees 233)\n"), std::string::npos) << errors;
        }
    }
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

namespace {

// The resident downloader on a card that comes and goes while it runs.
class ResidentDownloader : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        camera = root + "/reader/card";  // not there yet
        fs::create_directories(root + "/reader");
        display = "QT_QPA_PLATFORM=offscreen ";
        fs::create_directories(saveFolder);
        // A viewer that writes down what it was given, one argument a line.
        fs::create_directories(root + "/viewer dir");
        platform::testing::writeText(viewer, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >" + quoted(root + "/viewer.tmp") +
                                                 "\nmv " + quoted(root + "/viewer.tmp") + " " + quoted(viewerLog) + "\n");
        fs::permissions(viewer, fs::perms::owner_all);
        platform::testing::writeText(root + "/home/user.reg",
                                     "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1]\n"
                                     "\"SaveFolder\"=\"" + saveFolder + "\"\n\n"
                                     "[HKEY_CURRENT_USER\\Software\\VEXLO\\VEXLO Tranzo\\ApplicationInfo1]\n"
                                     "\"AplLinkPath\"=\"" + viewer + "\"\n");
    }
    void TearDown() override {
        if (pid > 0) ::kill(pid, SIGKILL);  // not our child: the shell that started it has gone
        EndToEnd::TearDown();
    }

    void start() {
        const std::string pidFile = root + "/pid";
        ASSERT_EQ(shell(environment() + TRANZO_BINARY + " >" + quoted(root + "/tranzo.out") + " 2>&1 & echo $! >" +
                        quoted(pidFile)),
                  0);
        pid = std::stoi(readText(pidFile));
        ASSERT_TRUE(waitFor([&] { return log().find("N:Indicator = Off") != std::string::npos; }))
            << readText(root + "/tranzo.out");
    }

    // A card made beside its place and moved there at once, as a card reader shows it.
    void insertCard(const std::string& cameraIni = "") { insertCardAt(camera, cameraIni); }
    void insertCardAt(const std::string& place, const std::string& cameraIni = "") {
        const std::string staging = root + "/staging";
        fs::remove_all(staging);
        ASSERT_EQ(shell(std::string(PINOVA_CARD) + " make " + quoted(staging) + " >/dev/null"), 0);
        if (!cameraIni.empty()) platform::testing::writeText(staging + "/camera.ini", cameraIni);
        fs::rename(staging, place);
    }

    std::string log() const {
        std::error_code ignored;
        const std::string path = root + "/home/.local/state/vexlo/tranzo.log";
        return fs::exists(path, ignored) ? readText(path) : std::string();
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    template <typename Condition>
    static bool waitFor(Condition condition) {
        for (int i = 0; i < 400; ++i) {
            if (condition()) return true;
            ::usleep(50'000);
        }
        return false;
    }

    std::vector<std::string> savedFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(saveFolder))
            if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), saveFolder).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    const std::string saveFolder = root + "/my pictures";
    const std::string viewer = root + "/viewer dir/pview";  // the default viewer's name: it gets the folder
    const std::string viewerLog = root + "/viewer.log";
    pid_t pid = -1;
};

TEST_F(ResidentDownloader, APluggedInCardIsSavedOnceAndShownInTheViewer) {
    start();
    insertCard();
    ASSERT_TRUE(waitFor([&] { return fs::exists(viewerLog); })) << log();
    const std::vector<std::string> saved = savedFiles();
    ASSERT_FALSE(saved.empty());
    for (const std::string& name : saved) {
        // "20240501/VIMG0001.JPG": a dated folder and a numbered name, "VIMG0001.HEIC" too
        EXPECT_TRUE(name.size() == 21u || name.size() == 22u) << name;
        EXPECT_EQ(name[8], '/') << name;
        EXPECT_TRUE(name.compare(9, 4, "VIMG") == 0 || name.compare(9, 4, "VSOU") == 0 ||
                    name.compare(9, 4, "VMOV") == 0)
            << name;
    }
    // The files of today's cameras keep their bytes and extensions, a sidecar its picture's name.
    const std::string folder = camera + "/DCIM/100VEXLO/";
    for (const auto& [cameraName, savedName] : {std::pair{"IMG_0008.HEIC", "20240601/VIMG0001.HEIC"},
                                                 {"IMG_0009.DNG", "20240601/VIMG0002.DNG"},
                                                 {"IMG_0009.XMP", "20240601/VIMG0002.XMP"},
                                                 {"VID_0012.MP4", "20240601/VMOV0005.MP4"}})
        EXPECT_EQ(readText(saveFolder + "/" + savedName), readText(folder + cameraName)) << savedName;
    // The viewer shows the folder of the card's last file, its AVI movie.
    const auto movie = std::find_if(saved.begin(), saved.end(), [](const std::string& n) { return n.ends_with(".AVI"); });
    ASSERT_NE(movie, saved.end());
    const std::string lastFolder = saveFolder + "/" + movie->substr(0, 8);
    EXPECT_EQ(readText(viewerLog), "1\n" + lastFolder + "\n");  // one argument, blank and all
    const std::string settings = readText(root + "/home/user.reg");
    EXPECT_NE(settings.find("\"SaveNumber\"=dword:"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\\Duplicate\\"), std::string::npos) << settings;
    EXPECT_EQ(tranzo("", " 2>/dev/null"), 0);  // a second start only shows the window

    // Out and in again: everything was saved before.
    fs::rename(camera, root + "/away");
    ASSERT_TRUE(waitFor([&] { return count(log(), "N:Indicator = Off") == 2; })) << log();
    fs::rename(root + "/away", camera);
    ASSERT_TRUE(waitFor([&] { return log().find("N:MessageBox:id = 4018") != std::string::npos; })) << log();
    EXPECT_EQ(savedFiles(), saved);
}

TEST_F(ResidentDownloader, ACardBehindLibgphoto2KeepsTheFormOfTodaysFiles) {
    const std::string place = camera;
    camera = "gphoto2:disk:" + place;
    portDrivers = "disk-driver";
    start();
    insertCardAt(place);
    ASSERT_TRUE(waitFor([&] { return fs::exists(viewerLog); })) << log();
    // The directory driver offers no HEIC and no XMP: the DNG is the first file.
    const std::string folder = place + "/DCIM/100VEXLO/";
    for (const auto& [cameraName, savedName] : {std::pair{"IMG_0009.DNG", "20240601/VIMG0001.DNG"},
                                                 {"IMG_0010.CR2", "20240601/VIMG0002.CR2"},
                                                 {"IMG_0011.CR3", "20240601/VIMG0003.CR3"},
                                                 {"VID_0012.MP4", "20240601/VMOV0004.MP4"}})
        EXPECT_EQ(readText(saveFolder + "/" + savedName), readText(folder + cameraName)) << savedName << "\n" << log();
    const std::vector<std::string> saved = savedFiles();
    const auto mov = std::find_if(saved.begin(), saved.end(), [](const std::string& n) { return n.ends_with("/VMOV0005.MOV"); });
    ASSERT_NE(mov, saved.end());
    EXPECT_EQ(readText(saveFolder + "/" + *mov), readText(folder + "VID_0013.MOV"));
}

TEST_F(ResidentDownloader, AFaultOfTheCameraReachesItsMessage) {
    start();
    insertCard("[Codes]\nReceive=-185\n");
    ASSERT_TRUE(waitFor([&] { return log().find("N:MessageBox:id = 4013") != std::string::npos; })) << log();
    EXPECT_TRUE(savedFiles().empty());
    EXPECT_FALSE(fs::exists(viewerLog));
    // Asked to end while the message is up: the message goes, the save ends, then the program.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0; })) << log();
    pid = -1;
    EXPECT_NE(log().find("C:InitInstance end..."), std::string::npos) << log();
    EXPECT_NE(readText(root + "/home/user.reg").find("\"Status\"=dword:00000000"), std::string::npos);
}

}  // namespace
