// An unattended download of a card (500 images of 4 MiB, 5000 of 100 KiB, and one damaged movie
// of 3 GiB: a valid RIFF header over a body of zeros) against a plain copy of the same card on
// the same file system, the same copy followed by a sync (tranzo puts what it saved on the disk
// before it ends) and gphoto2's download of it through its directory driver, with and without a
// sync after it; the card is read by tranzo as a card folder and through libgphoto2. They run
// in turn in every round; reports the median times, the median ratios with their spread (lowest
// and highest of the rounds), the processor time against gphoto2's, the peak memory of both and
// the runs that failed. The big-file rows download cards of files of several GiB once and
// report the peak memory, which stays the same whatever the size of the files.
// PINOVA_BENCH_FILES and PINOVA_BENCH_KIB change the card, PINOVA_BENCH_ROUNDS the rounds,
// PINOVA_BENCH_BIG_MIB the size of a big file's GiB (1024).
// A row of its own compares tranzo's start-up with gphoto2's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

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
void makeJpegCard(const std::string& card, int count, std::size_t bytes) {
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

// A camera folder of `count` AVIs of `bytes` bytes whose RIFF header is valid and whose body is
// zeros, as a camera's crash or a bad card leaves them: chunks of size zero all the way. Written
// out, not sparse, as a card holds them.
void makeZeroBodiedAviCard(const std::string& card, int count, std::size_t bytes) {
    fs::create_directories(card + "/DCIM/100VEXLO");
    const std::vector<char> zeros(1 << 20);
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/VMOV%04d.AVI", i);
        std::ofstream out(card + "/DCIM/100VEXLO" + name, std::ios::binary);
        camlink::test::Bytes head = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
        const std::uint32_t riffSize = static_cast<std::uint32_t>(bytes - 8);
        for (int b = 0; b < 4; ++b) head[4 + b] = static_cast<std::uint8_t>(riffSize >> (8 * b));
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        for (std::size_t left = bytes - head.size(); left > 0;) {
            const std::size_t n = std::min(left, zeros.size());
            out.write(zeros.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
    }
}

using CardMaker = void (*)(const std::string& card, int count, std::size_t bytes);

// The tranzo binary of this build: benchmarks live in build/bench/, programs in build/bin/.
std::string tranzoBinary() { return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/tranzo").string(); }

// The environment of a run in the scratch folder `root`, with its own settings and a temporary
// folder on the destination's file system, as the copy's is.
std::string runEnvironment(const std::string& root, const std::string& camera) {
    return "env HOME=" + root + "/home XDG_CONFIG_HOME=" + root + "/home/.config XDG_STATE_HOME=" + root +
           "/home/state XDG_RUNTIME_DIR=" + root + "/home TMPDIR=" + root + "/tmp VEXLO_USER_REGISTRY=" + root +
           "/home/user.reg VEXLO_MACHINE_REGISTRY=" + root + "/home/machine.reg VEXLO_CAMERA=" + camera +
           " IOLIBS=" + root + "/drivers ";
}

// Runs that failed; a round with one is counted in its row, never dropped silently.
int failedRuns = 0;

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

// The seconds a shell command takes; `peakKiB` gets its largest resident set, `cpuSeconds` the
// processor time it took (user and system).
double secondsOf(const std::string& command, long* peakKiB = nullptr, std::vector<double>* cpuSeconds = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    int status = -1;
    rusage usage{};
    if (::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
        ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
        ++failedRuns;
    }
    if (peakKiB) *peakKiB = std::max(*peakKiB, usage.ru_maxrss);
    if (cpuSeconds) cpuSeconds->push_back(secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime));
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Median, lowest and highest of a measure over the rounds, as counters named after it.
void report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
    if (values.empty()) return;
    state.counters[name] = median(values);
    state.counters[name + "_lo"] = *std::min_element(values.begin(), values.end());
    state.counters[name + "_hi"] = *std::max_element(values.begin(), values.end());
}

// The card as tranzo finds it: a folder, or behind libgphoto2's directory driver.
enum class Source { Folder, Libgphoto2 };

void BM_SilentDownloadVsPeers(benchmark::State& state, Source source, CardMaker makeCard, int defaultFiles,
                              int defaultKiB) {
    const int files = setting("PINOVA_BENCH_FILES", defaultFiles);
    const std::size_t bytes = static_cast<std::size_t>(setting("PINOVA_BENCH_KIB", defaultKiB)) << 10;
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
    const std::string environment = runEnvironment(root, camera);

    const bool withGphoto2 = std::system("command -v gphoto2 >/dev/null") == 0;
    std::vector<double> tranzoSeconds, copySeconds, copySyncSeconds, gphoto2Seconds, toCopy, toCopySync, toGphoto2;
    std::vector<double> tranzoCpu, gphoto2Cpu, toGphoto2Cpu, gphoto2SyncSeconds, toGphoto2Sync;
    long peakKiB = 0, gphoto2PeakKiB = 0;
    failedRuns = 0;
    // Each reads from the cache and starts without the others' data waiting to be written.
    const auto settle = [&] {
        if (std::system(("sync; cat " + card + "/DCIM/100VEXLO/* >/dev/null").c_str()) != 0) std::perror("settle");
    };
    std::vector<std::function<void()>> turns = {
        [&] { copySeconds.push_back(secondsOf("cp -r " + card + " " + root + "/copy")); },
        [&] { copySyncSeconds.push_back(secondsOf("cp -r " + card + " " + root + "/copysync && sync")); },
        [&] {
            tranzoSeconds.push_back(
                secondsOf("exec " + environment + tranzoBinary() + " -s -d " + root + "/dest", &peakKiB, &tranzoCpu));
        },
    };
    if (withGphoto2) {
        turns.push_back([&] {
            gphoto2Seconds.push_back(secondsOf("cd " + root + "/gphoto2 && exec gphoto2 -q --port disk:" + card +
                                               " --get-all-files >/dev/null",
                                               &gphoto2PeakKiB, &gphoto2Cpu));
        });
        turns.push_back([&] {
            gphoto2SyncSeconds.push_back(secondsOf("cd " + root + "/gphoto2sync && gphoto2 -q --port disk:" + card +
                                                   " --get-all-files >/dev/null && sync"));
        });
    }
    for (auto _ : state) {
        for (const char* sub : {"/home", "/tmp", "/dest", "/gphoto2", "/gphoto2sync"}) fs::create_directories(root + sub);
        // The order turns with every round: whoever runs right after another's large write is slowed
        // by it, so no tool keeps the same place.
        for (auto& turn : turns) {
            settle();
            turn();
        }
        std::rotate(turns.begin(), turns.begin() + 1, turns.end());
        toCopy.push_back(tranzoSeconds.back() / copySeconds.back());
        toCopySync.push_back(tranzoSeconds.back() / copySyncSeconds.back());
        if (withGphoto2) {
            toGphoto2.push_back(tranzoSeconds.back() / gphoto2Seconds.back());
            toGphoto2Cpu.push_back(tranzoCpu.back() / gphoto2Cpu.back());
            toGphoto2Sync.push_back(tranzoSeconds.back() / gphoto2SyncSeconds.back());
        }
        state.PauseTiming();
        for (const char* sub : {"/dest", "/home", "/copy", "/copysync", "/gphoto2", "/gphoto2sync"})
            fs::remove_all(root + sub);
        state.ResumeTiming();
    }
    report(state, "tranzo_s", tranzoSeconds);
    report(state, "cp_s", copySeconds);
    report(state, "gphoto2_s", gphoto2Seconds);
    report(state, "cp_sync_s", copySyncSeconds);
    report(state, "ratio_cp", toCopy);
    report(state, "ratio_cp_sync", toCopySync);
    report(state, "ratio_gphoto2", toGphoto2);
    report(state, "gphoto2_sync_s", gphoto2SyncSeconds);
    report(state, "ratio_gphoto2_sync", toGphoto2Sync);
    report(state, "tranzo_cpu_s", tranzoCpu);
    report(state, "gphoto2_cpu_s", gphoto2Cpu);
    report(state, "ratio_gphoto2_cpu", toGphoto2Cpu);
    if (withGphoto2) state.counters["gphoto2_peak_MiB"] = static_cast<double>(gphoto2PeakKiB) / 1024;
    state.counters["failed_runs"] = failedRuns;
    state.counters["files"] = files;
    state.counters["MiB"] = static_cast<double>(files) * static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    fs::remove_all(root);
}
// A file of `bytes` bytes that holds `head` at its start and `tail` at its end, the rest a hole
// of the file system (read as zeros), so that cards of several GiB are made in no time.
void writeSparse(const std::string& path, const camlink::test::Bytes& head, const camlink::test::Bytes& tail,
                 std::uint64_t bytes) {
    camlink::test::writeFile(path, head);
    fs::resize_file(path, bytes - tail.size());
    std::ofstream(path, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(tail.data()),
                                                                 static_cast<std::streamsize>(tail.size()));
}

// A movie of `bytes` bytes: an AVI whose form holds a JUNK chunk of the rest.
void writeMovie(const std::string& path, std::uint64_t bytes) {
    camlink::test::Bytes head = camlink::test::avi("2024:06:01 10:00:00");
    const std::uint64_t junk = bytes - head.size() - 8;
    const std::uint8_t chunk[8] = {'J', 'U', 'N', 'K', std::uint8_t(junk), std::uint8_t(junk >> 8),
                                   std::uint8_t(junk >> 16), std::uint8_t(junk >> 24)};
    head.insert(head.end(), chunk, chunk + 8);
    const std::uint64_t form = bytes - 8;
    for (int i = 0; i < 4; ++i) head[4 + i] = std::uint8_t(form >> (8 * i));
    writeSparse(path, head, {}, bytes);
}

// The peak memory of one download of a card of big files, and its time.
void BM_BigFilesMemory(benchmark::State& state, Source source, std::vector<int> movieGiB, std::vector<int> imageGiB) {
    const std::uint64_t gib = std::uint64_t(setting("PINOVA_BENCH_BIG_MIB", 1024)) << 20;
    std::string root = (fs::temp_directory_path() / "tranzo-bench-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr || !fs::exists(tranzoBinary())) {
        state.SkipWithError("no scratch folder, or tranzo not built");
        return;
    }
    const std::string card = root + "/card/DCIM/100VEXLO";
    fs::create_directories(card);
    int number = 1;
    for (int size : movieGiB) writeMovie(card + "/VMOV000" + std::to_string(number++) + ".AVI", size * gib);
    for (int size : imageGiB)
        writeSparse(card + "/VIMG000" + std::to_string(number++) + ".JPG",
                    camlink::test::jpeg(camlink::test::tiffBlock(false, {}, {{0x9003, "2024:06:01 11:00:00"}})),
                    {0xFF, 0xD9}, size * gib);
    fs::create_directories(root + "/drivers");
    fs::create_symlink(GPHOTO2_DISK_DRIVER, root + "/drivers/disk.so");
    const std::string camera = source == Source::Folder ? root + "/card" : "gphoto2:disk:" + root + "/card";
    const std::string environment = runEnvironment(root, camera);
    std::vector<double> seconds;
    long peakKiB = 0;
    failedRuns = 0;
    for (auto _ : state) {
        for (const char* sub : {"/home", "/tmp", "/dest"}) fs::create_directories(root + sub);
        seconds.push_back(secondsOf("exec " + environment + tranzoBinary() + " -s -d " + root + "/dest", &peakKiB));
        state.PauseTiming();
        for (const char* sub : {"/dest", "/home", "/tmp"}) fs::remove_all(root + sub);
        state.ResumeTiming();
    }
    report(state, "tranzo_s", seconds);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    state.counters["failed_runs"] = failedRuns;
    fs::remove_all(root);
}

// Start-up: `tranzo --version` against `gphoto2 --version`, in turns, 50 runs each a round
// (milliseconds); and the shared libraries a download of a small card folder loads.
void BM_StartUpVsGphoto2(benchmark::State& state) {
    if (!fs::exists(tranzoBinary())) {
        state.SkipWithError("build tranzo first");
        return;
    }
    std::string root = (fs::temp_directory_path() / "tranzo-bench-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const bool withGphoto2 = std::system("command -v gphoto2 >/dev/null") == 0;
    std::vector<double> tranzoMs, gphoto2Ms;
    for (auto _ : state) {
        for (int run = 0; run < 50; ++run) {
            tranzoMs.push_back(1000 * secondsOf("exec " + tranzoBinary() + " --version >/dev/null"));
            if (withGphoto2) gphoto2Ms.push_back(1000 * secondsOf("exec gphoto2 --version >/dev/null"));
        }
    }
    report(state, "tranzo_ms", tranzoMs);
    report(state, "gphoto2_ms", gphoto2Ms);
    makeJpegCard(root + "/card", 3, 4096);
    const std::string count = root + "/libraries";
    secondsOf("env HOME=" + root + " XDG_RUNTIME_DIR=" + root + " VEXLO_USER_REGISTRY=" + root + "/user.reg" +
              " VEXLO_CAMERA=" + root + "/card LD_DEBUG=files " + tranzoBinary() + " -s -d " + root + "/dest 2>&1 |" +
              " grep -c 'calling init:' >" + count);
    std::ifstream counted(count);
    int libraries = 0;
    counted >> libraries;
    state.counters["libraries_card_folder"] = libraries;
    fs::remove_all(root);
}
BENCHMARK(BM_StartUpVsGphoto2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

const int kRounds = setting("PINOVA_BENCH_ROUNDS", 5);
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_500x4MiB, Source::Folder, makeJpegCard, 500, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_5000x100KiB, Source::Folder, makeJpegCard, 5000, 100)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, libgphoto2_500x4MiB, Source::Libgphoto2, makeJpegCard, 500, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, libgphoto2_5000x100KiB, Source::Libgphoto2, makeJpegCard, 5000, 100)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
// A damaged movie costs what its copy costs, not a walk of its zeros.
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_1x3GiB_zero_bodied_avi, Source::Folder, makeZeroBodiedAviCard, 1,
                  3 << 20)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
// Two movies of 3 GiB and a JPEG of 3 GiB; one movie of 5 GiB.
BENCHMARK_CAPTURE(BM_BigFilesMemory, big_folder_2x3GiB_movies_3GiB_jpeg, Source::Folder, {3, 3}, {3})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BigFilesMemory, big_folder_5GiB_movie, Source::Folder, {5}, {})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BigFilesMemory, big_libgphoto2_2x3GiB_movies_3GiB_jpeg, Source::Libgphoto2, {3, 3}, {3})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BigFilesMemory, big_libgphoto2_5GiB_movie, Source::Libgphoto2, {5}, {})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
