// An unattended download of a card (500 images of 4 MiB, 5000 of 100 KiB, and one damaged movie
// of 3 GiB: a valid RIFF header over a body of zeros) against a plain copy of the same card on
// the same file system, the same copy followed by a sync (tranzo puts what it saved on the disk
// before it ends) and gphoto2's download of it through its directory driver, with and without a
// sync after it; the card is read by tranzo as a card folder and through libgphoto2. They run in
// turn in every round; reports the median times, the median ratios with their spread (lowest
// and highest of the rounds), the processor time against gphoto2's, the peak memory of both
// and the rounds that failed, which are left out of the figures. The
// big-file rows download cards of files of several GiB once and report the peak memory, which
// stays the same whatever the size of the files.
// PINOVA_BENCH_FILES and PINOVA_BENCH_KIB change the card, PINOVA_BENCH_ROUNDS the rounds,
// PINOVA_BENCH_BIG_MIB the size of a big file's GiB (1024).
// A row of its own compares tranzo's start-up with gphoto2's.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CardBench.h"
#include "camlink/tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A camera folder of AVIs whose RIFF header is valid and whose body is zeros, as a camera's
// crash or a bad card leaves them: chunks of size zero all the way. Written out, not sparse, as
// a card holds them.
void makeZeroBodiedAviCard(const std::string& card, bench::CardSize size) {
    fs::create_directories(card + "/DCIM/100VEXLO");
    const std::vector<char> zeros(1 << 20);
    for (int i = 1; i <= size.files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/VMOV%04d.AVI", i);
        std::ofstream out(card + "/DCIM/100VEXLO" + name, std::ios::binary);
        camlink::test::Bytes head = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
        const std::uint32_t riffSize = static_cast<std::uint32_t>(size.bytes - 8);
        for (int b = 0; b < 4; ++b) head[4 + b] = static_cast<std::uint8_t>(riffSize >> (8 * b));
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        for (std::size_t left = size.bytes - head.size(); left > 0;) {
            const std::size_t n = std::min(left, zeros.size());
            out.write(zeros.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
    }
}

using CardMaker = void (*)(const std::string& card, bench::CardSize size);

// The card as tranzo finds it: a folder, or behind libgphoto2's directory driver.
enum class Source { Folder, Libgphoto2 };

void BM_SilentDownloadVsPeers(benchmark::State& state, Source source, CardMaker makeCard, int defaultFiles,
                              int defaultKiB) {
    const bench::CardSize size = bench::cardSize(defaultFiles, defaultKiB);
    const std::string root = bench::benchFolder(state, "tranzo-bench");
    if (root.empty()) return;
    const std::string card = root + "/card";
    makeCard(card, size);
    fs::create_directories(root + "/drivers");
    fs::create_symlink(GPHOTO2_DISK_DRIVER, root + "/drivers/disk.so");
    const std::string camera = source == Source::Folder ? card : "gphoto2:disk:" + card;
    // The temporary folder lies on the destination's file system, as the copy's does.
    const std::string environment = bench::sandboxEnvironment(root, camera);

    const bool withGphoto2 = std::system("command -v gphoto2 >/dev/null") == 0;
    bench::Rounds rounds;
    long peakKiB = 0, gphoto2PeakKiB = 0;
    // What each turn of a round measured, and what failed.
    std::map<std::string, double> measures;
    std::string failure;
    const auto measure = [&](const std::string& name, const bench::Timed& run) {
        measures[name + "_s"] = run.seconds;
        measures[name + "_cpu_s"] = run.cpuSeconds;
        if (!run.ok) failure += (failure.empty() ? "" : ", ") + name;
    };
    std::vector<std::function<void()>> turns = {
        [&] { measure("cp", bench::timed("cp -r " + card + " " + root + "/copy")); },
        [&] { measure("cp_sync", bench::timed("cp -r " + card + " " + root + "/copysync && sync")); },
        [&] {
            measure("tranzo",
                    bench::timed("exec " + environment + bench::tranzoBinary() + " -s -d " + root + "/dest", &peakKiB));
        },
    };
    if (withGphoto2) {
        const std::string gphoto2 = "gphoto2 -q --port disk:" + card + " --get-all-files >/dev/null";
        turns.push_back([&, gphoto2] {
            measure("gphoto2", bench::timed("cd " + root + "/gphoto2 && exec " + gphoto2, &gphoto2PeakKiB));
        });
        turns.push_back([&, gphoto2] {
            measure("gphoto2_sync", bench::timed("cd " + root + "/gphoto2sync && " + gphoto2 + " && sync"));
        });
    }
    for (auto _ : state) {
        for (const char* sub : {"/home", "/tmp", "/dest", "/gphoto2", "/gphoto2sync"}) fs::create_directories(root + sub);
        measures.clear();
        failure.clear();
        bench::runInTurns(turns, card);
        measures["ratio_cp"] = measures["tranzo_s"] / measures["cp_s"];
        measures["ratio_cp_sync"] = measures["tranzo_s"] / measures["cp_sync_s"];
        if (withGphoto2) {
            measures["ratio_gphoto2"] = measures["tranzo_s"] / measures["gphoto2_s"];
            measures["ratio_gphoto2_sync"] = measures["tranzo_s"] / measures["gphoto2_sync_s"];
            measures["ratio_gphoto2_cpu"] = measures["tranzo_cpu_s"] / measures["gphoto2_cpu_s"];
        }
        rounds.add(measures, failure);
        state.PauseTiming();
        for (const char* sub : {"/dest", "/home", "/copy", "/copysync", "/gphoto2", "/gphoto2sync"})
            fs::remove_all(root + sub);
        state.ResumeTiming();
    }
    rounds.report(state);
    bench::reportCard(state, size);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    if (withGphoto2) state.counters["gphoto2_peak_MiB"] = static_cast<double>(gphoto2PeakKiB) / 1024;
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
    const std::uint64_t gib = std::uint64_t(bench::setting("PINOVA_BENCH_BIG_MIB", 1024)) << 20;
    const std::string root = bench::benchFolder(state, "tranzo-bench");
    if (root.empty()) return;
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
    const std::string environment = bench::sandboxEnvironment(root, camera);
    bench::Rounds rounds;
    long peakKiB = 0;
    for (auto _ : state) {
        for (const char* sub : {"/home", "/tmp", "/dest"}) fs::create_directories(root + sub);
        const bench::Timed run =
            bench::timed("exec " + environment + bench::tranzoBinary() + " -s -d " + root + "/dest", &peakKiB);
        rounds.add({{"tranzo_s", run.seconds}}, run.ok ? "" : "tranzo");
        state.PauseTiming();
        for (const char* sub : {"/dest", "/home", "/tmp"}) fs::remove_all(root + sub);
        state.ResumeTiming();
    }
    rounds.report(state);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    fs::remove_all(root);
}

// Start-up of tranzo and gphoto2 side by side, each 50 times a round, in turns (milliseconds):
// the versions, and a look at a camera folder, empty and of three JPEGs (tranzo -s with all
// saved before, gphoto2 --list-files behind its directory driver); and the shared libraries a
// download of the card folder loads.
void BM_StartUpVsGphoto2(benchmark::State& state) {
    const std::string root = bench::benchFolder(state, "tranzo-bench");
    if (root.empty()) return;
    const std::string empty = root + "/empty", card = root + "/card";
    fs::create_directories(empty + "/DCIM/100VEXLO");
    bench::makeCard(card, {3, 4096});
    for (const char* sub : {"/home", "/tmp", "/dest", "/drivers"}) fs::create_directories(root + sub);
    fs::create_symlink(GPHOTO2_DISK_DRIVER, root + "/drivers/disk.so");
    // Both in the same environment, with libgphoto2's directory driver as the only port driver.
    const auto tranzoS = [&](const std::string& camera) {
        return "exec " + bench::sandboxEnvironment(root, camera) + bench::tranzoBinary() + " -s -d " + root + "/dest >/dev/null";
    };
    const auto gphoto2List = [&](const std::string& camera) {
        return "exec " + bench::sandboxEnvironment(root, camera) + "gphoto2 -q --port disk:" + camera + " --list-files >/dev/null";
    };
    std::vector<std::pair<std::string, std::string>> commands = {
        {"tranzo_ms", "exec " + bench::tranzoBinary() + " --version >/dev/null"},
        {"tranzo_s_empty_ms", tranzoS(empty)},
        {"tranzo_s_card_ms", tranzoS(card)},
    };
    if (std::system("command -v gphoto2 >/dev/null") == 0) {
        commands.push_back({"gphoto2_ms", "exec gphoto2 --version >/dev/null"});
        commands.push_back({"gphoto2_list_empty_ms", gphoto2List(empty)});
        commands.push_back({"gphoto2_list_card_ms", gphoto2List(card)});
    }
    (void)bench::timed(tranzoS(card));  // the card's files saved once, so that the runs save nothing
    bench::Rounds rounds;
    for (auto _ : state) {
        std::map<std::string, std::vector<double>> ms;
        std::string failure;
        for (int i = 0; i < 50; ++i) {
            for (const auto& [name, command] : commands) {
                const bench::Timed timed = bench::timed(command);
                ms[name].push_back(1000 * timed.seconds);
                if (!timed.ok && failure.find(name) == std::string::npos) failure += (failure.empty() ? "" : ", ") + name;
            }
        }
        std::map<std::string, double> measures;
        for (auto& [name, values] : ms) {
            std::sort(values.begin(), values.end());
            measures[name] = values[values.size() / 2];
        }
        rounds.add(measures, failure);
    }
    rounds.report(state);
    const std::string count = root + "/libraries";
    (void)bench::timed(bench::sandboxEnvironment(root, card) + "LD_DEBUG=files " + bench::tranzoBinary() + " -s -d " + root +
                       "/dest 2>&1 >/dev/null | grep -c 'calling init:' >" + count);
    std::ifstream counted(count);
    int libraries = 0;
    counted >> libraries;
    state.counters["libraries_card_folder"] = libraries;
    fs::remove_all(root);
}
BENCHMARK(BM_StartUpVsGphoto2)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

const int kRounds = bench::setting("PINOVA_BENCH_ROUNDS", 5);
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_500x4MiB, Source::Folder, bench::makeCard, 500, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_5000x100KiB, Source::Folder, bench::makeCard, 5000, 100)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, libgphoto2_500x4MiB, Source::Libgphoto2, bench::makeCard, 500, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, libgphoto2_5000x100KiB, Source::Libgphoto2, bench::makeCard, 5000, 100)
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
