// An unattended download of a card (500 images of 4 MiB, 5000 of 100 KiB, and one damaged movie
// of 3 GiB: a valid RIFF header over a body of zeros) against a plain copy of the same card on
// the same file system and against gphoto2's download of it through its directory driver, the
// card read by tranzo as a card folder and through libgphoto2. The three run in turn in every
// round; reports the median times, the median ratios with their spread (lowest and highest of
// the rounds), the download's peak memory and the rounds that failed, which are left out of the
// figures.
// PINOVA_BENCH_FILES and PINOVA_BENCH_KIB change the card, PINOVA_BENCH_ROUNDS the rounds.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
    long peakKiB = 0;
    // What each turn of a round measured, and what failed.
    std::map<std::string, double> measures;
    std::string failure;
    const auto measure = [&](const char* name, const bench::Timed& run) {
        measures[name] = run.seconds;
        if (!run.ok) failure += std::string(failure.empty() ? "" : ", ") + name;
    };
    std::vector<std::function<void()>> turns = {
        [&] { measure("cp_s", bench::timed("cp -r " + card + " " + root + "/copy")); },
        [&] {
            measure("tranzo_s",
                    bench::timed("exec " + environment + bench::tranzoBinary() + " -s -d " + root + "/dest", &peakKiB));
        },
    };
    if (withGphoto2) {
        turns.push_back([&] {
            measure("gphoto2_s", bench::timed("cd " + root + "/gphoto2 && exec gphoto2 -q --port disk:" + card +
                                              " --get-all-files >/dev/null"));
        });
    }
    for (auto _ : state) {
        for (const char* sub : {"/home", "/tmp", "/dest", "/gphoto2"}) fs::create_directories(root + sub);
        measures.clear();
        failure.clear();
        // The order turns with every round: whoever runs right after another's large write is slowed
        // by it, so no tool keeps the same place.
        for (auto& turn : turns) {
            bench::settle(card);
            turn();
        }
        std::rotate(turns.begin(), turns.begin() + 1, turns.end());
        measures["ratio_cp"] = measures["tranzo_s"] / measures["cp_s"];
        if (withGphoto2) measures["ratio_gphoto2"] = measures["tranzo_s"] / measures["gphoto2_s"];
        rounds.add(measures, failure);
        state.PauseTiming();
        for (const char* sub : {"/dest", "/home", "/copy", "/gphoto2"}) fs::remove_all(root + sub);
        state.ResumeTiming();
    }
    rounds.report(state);
    bench::reportCard(state, size);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    fs::remove_all(root);
}
const int kRounds = bench::setting("PINOVA_BENCH_ROUNDS", 5);
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_500x4MiB, Source::Folder, bench::makeCard, 500, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_5000x100KiB, Source::Folder, bench::makeCard, 5000, 100)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, libgphoto2_500x4MiB, Source::Libgphoto2, bench::makeCard, 500, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();
// A damaged movie costs what its copy costs, not a walk of its zeros.
BENCHMARK_CAPTURE(BM_SilentDownloadVsPeers, folder_1x3GiB_zero_bodied_avi, Source::Folder, makeZeroBodiedAviCard, 1,
                  3 << 20)
    ->Iterations(kRounds)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
