// An unattended download of a card of 500 images of 4 MiB against a plain copy of the same
// card on the same file system, read as a card folder and through libgphoto2's directory
// driver. Reports both times, their ratio and the download's peak memory. PINOVA_BENCH_FILES
// and PINOVA_BENCH_MIB change the card.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "camlink/tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

int setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Entropy-coded data as cameras write it: bytes that look random, every 0xFF followed by a
// stuffed zero, so that the search for the end marker meets a 0xFF every few hundred bytes.
camlink::test::Bytes scanData(std::size_t bytes) {
    std::mt19937 random(1);
    camlink::test::Bytes data;
    data.reserve(bytes + 1);
    while (data.size() < bytes) {
        data.push_back(static_cast<std::uint8_t>(random()));
        if (data.back() == 0xFF) data.push_back(0);
    }
    data.resize(bytes);  // a 0xFF cut from its zero is a fill byte before the end marker
    return data;
}

// A camera folder of `count` dated JPEGs of `bytes` bytes each.
void makeCard(const std::string& card, int count, std::size_t bytes) {
    fs::create_directories(card + "/DCIM/100VEXLO");
    const camlink::test::Bytes scan = scanData(bytes);
    for (int i = 1; i <= count; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2024:06:%02d %02d:%02d:00", 1 + i / 1440 % 28, i / 60 % 24, i % 60);
        camlink::test::Bytes image = camlink::test::jpeg(camlink::test::tiffBlock(false, {}, {{0x9003, date}}));
        if (image.size() < bytes) image.insert(image.end() - 2, scan.begin(), scan.begin() + (bytes - image.size()));
        char name[32];
        std::snprintf(name, sizeof name, "/VIMG%04d.JPG", i);
        camlink::test::writeFile(card + "/DCIM/100VEXLO" + name, image);
    }
}

// The tranzo binary of this build: benchmarks live in build/bench/, programs in build/bin/.
std::string tranzoBinary() { return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/tranzo").string(); }

// The seconds a shell command takes; `peakKiB` gets its largest resident set.
double secondsOf(const std::string& command, long* peakKiB = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    int status = -1;
    rusage usage{};
    if (::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
        ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    if (peakKiB) *peakKiB = std::max(*peakKiB, usage.ru_maxrss);
    return seconds;
}

// The card as tranzo finds it: a folder, or behind libgphoto2's directory driver.
enum class Source { Folder, Libgphoto2 };

void BM_SilentDownloadVsCopy(benchmark::State& state, Source source) {
    const int files = setting("PINOVA_BENCH_FILES", 500);
    const std::size_t bytes = static_cast<std::size_t>(setting("PINOVA_BENCH_MIB", 4)) << 20;
    std::string root = (fs::temp_directory_path() / "tranzo-bench-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    if (!fs::exists(tranzoBinary())) {
        state.SkipWithError("build tranzo first");
        return;
    }
    const std::string card = root + "/card";
    makeCard(card, files, bytes);
    fs::create_directories(root + "/drivers");
    fs::create_symlink(GPHOTO2_DISK_DRIVER, root + "/drivers/disk.so");
    const std::string camera = source == Source::Folder ? card : "gphoto2:disk:" + card;
    // The temporary folder lies on the destination's file system, as the copy's does.
    const std::string environment = "env HOME=" + root + "/home XDG_CONFIG_HOME=" + root + "/home/.config" +
                                    " XDG_STATE_HOME=" + root + "/home/state XDG_RUNTIME_DIR=" + root + "/home" +
                                    " TMPDIR=" + root + "/tmp VEXLO_USER_REGISTRY=" + root + "/home/user.reg" +
                                    " VEXLO_MACHINE_REGISTRY=" + root + "/home/machine.reg VEXLO_CAMERA=" + camera +
                                    " IOLIBS=" + root + "/drivers ";

    double tranzoSeconds = 0;
    double copySeconds = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        for (const char* sub : {"/home", "/tmp", "/dest"}) fs::create_directories(root + sub);
        fs::remove_all(root + "/copy");
        // Both read from the cache and start without the other's data waiting to be written.
        std::system(("sync; cat " + card + "/DCIM/100VEXLO/* >/dev/null").c_str());
        copySeconds += secondsOf("cp -r " + card + " " + root + "/copy");
        std::system("sync");
        tranzoSeconds += secondsOf("exec " + environment + tranzoBinary() + " -s -d " + root + "/dest", &peakKiB);
        state.PauseTiming();
        fs::remove_all(root + "/dest");
        fs::remove_all(root + "/home");
        state.ResumeTiming();
    }
    state.counters["tranzo_s"] = tranzoSeconds / state.iterations();
    state.counters["cp_s"] = copySeconds / state.iterations();
    state.counters["ratio"] = tranzoSeconds / copySeconds;
    state.counters["MiB"] = static_cast<double>(files) * static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    fs::remove_all(root);
}
BENCHMARK_CAPTURE(BM_SilentDownloadVsCopy, folder, Source::Folder)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsCopy, libgphoto2, Source::Libgphoto2)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
