// The window's automatic save of a card plugged in (3000 images of 100 KiB, and 300 of
// 4 MiB), the window offscreen, against a copy of the same card on the same file system, with
// and without a sync after it. The save is measured from its first file in place to its last
// one (the times the files got their names); the copies run whole. The turns rotate from round
// to round; reports the median times and ratios with their spread and the rounds that failed,
// which are left out of the figures.
// PINOVA_BENCH_FILES and PINOVA_BENCH_KIB change the card, PINOVA_BENCH_ROUNDS the rounds.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CardBench.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits for `condition`, looking every few milliseconds; false when `limit` passed first.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The seconds between the first and the last file below `folder` getting its name (a move
// into place sets a file's change time); `count` gets the number of files.
double firstToLast(const std::string& folder, int& count) {
    double first = 0, last = 0;
    count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &status) != 0) continue;
        const double changed = static_cast<double>(status.st_ctim.tv_sec) + status.st_ctim.tv_nsec * 1e-9;
        first = count == 0 ? changed : std::min(first, changed);
        last = count == 0 ? changed : std::max(last, changed);
        ++count;
    }
    return last - first;
}

// One automatic save: tranzo starts with the card away, the card is plugged in (moved to the
// place the camera is looked for), and the save has ended when the viewer is started on it.
// Answers what failed, or nothing.
std::string windowedSave(const std::string& root, const std::string& away, const std::string& camera, int files,
                         double& seconds) {
    const std::string dest = root + "/dest", viewer = root + "/viewer/pview", shown = root + "/shown";
    fs::create_directories(root + "/home");
    fs::create_directories(root + "/viewer");
    std::ofstream(root + "/home/user.reg") << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1]\n"
                                              "\"SaveFolder\"=\"" << dest << "\"\n\n"
                                              "[HKEY_CURRENT_USER\\Software\\VEXLO\\VEXLO Tranzo\\ApplicationInfo1]\n"
                                              "\"AplLinkPath\"=\"" << viewer << "\"\n";
    std::ofstream(viewer) << "#!/bin/sh\ntouch " << shown << "\n";
    fs::permissions(viewer, fs::perms::owner_all);
    fs::remove(shown);

    const std::string log = root + "/home/state/vexlo/tranzo.log";
    const pid_t tranzo = bench::started("exec " + bench::sandboxEnvironment(root, camera) +
                                        "QT_QPA_PLATFORM=offscreen " + bench::tranzoBinary() + " >" + root +
                                        "/tranzo.out 2>&1");
    if (tranzo <= 0) return "tranzo did not start";
    std::string failure;
    if (!waitFor([&] { return textOf(log).find("N:Indicator = Off") != std::string::npos; }, 60s)) {
        failure = "the window did not come up: " + textOf(root + "/tranzo.out");
    } else {
        fs::rename(away, camera);
        if (!waitFor([&] { return fs::exists(shown); }, 600s)) failure = "the save did not end";
        fs::rename(camera, away);
    }
    ::kill(tranzo, SIGTERM);
    if (!waitFor([&] { return ::waitpid(tranzo, nullptr, WNOHANG) == tranzo; }, 60s)) {
        ::kill(tranzo, SIGKILL);
        ::waitpid(tranzo, nullptr, 0);
        if (failure.empty()) failure = "tranzo did not end when asked";
    }
    if (!failure.empty()) return failure;
    int saved = 0;
    seconds = firstToLast(dest, saved);
    if (saved != files) return std::to_string(saved) + " of " + std::to_string(files) + " files saved";
    return {};
}

void BM_WindowedSaveVsCopy(benchmark::State& state, int defaultFiles, int defaultKiB) {
    const bench::CardSize size = bench::cardSize(defaultFiles, defaultKiB);
    const std::string root = bench::benchFolder(state, "tranzo-window-bench");
    if (root.empty()) return;
    // The card waits beside the reader's place while it is not plugged in.
    const std::string away = root + "/card", camera = root + "/reader/card";
    bench::makeCard(away, size);
    fs::create_directories(root + "/reader");
    fs::create_directories(root + "/drivers");  // no port drivers: nothing probes USB

    bench::Rounds rounds;
    std::map<std::string, double> measures;
    std::string failure;
    const auto copy = [&](const char* name, const std::string& after) {
        const bench::Timed run = bench::timed("cp -r " + away + " " + root + "/copy" + after);
        measures[name] = run.seconds;
        if (!run.ok) failure += std::string(failure.empty() ? "" : "; ") + name;
        fs::remove_all(root + "/copy");
    };
    std::vector<std::function<void()>> turns = {
        [&] { copy("cp_s", ""); },
        [&] { copy("cp_sync_s", " && sync"); },
        [&] {
            const std::string failed = windowedSave(root, away, camera, size.files, measures["window_s"]);
            if (!failed.empty()) failure += (failure.empty() ? "" : "; ") + failed;
        },
    };
    for (auto _ : state) {
        for (const char* sub : {"/tmp", "/dest"}) fs::create_directories(root + sub);
        measures.clear();
        failure.clear();
        bench::runInTurns(turns, away);
        measures["ratio_cp"] = measures["window_s"] / measures["cp_s"];
        measures["ratio_cp_sync"] = measures["window_s"] / measures["cp_sync_s"];
        rounds.add(measures, failure);
        state.PauseTiming();
        for (const char* sub : {"/dest", "/home", "/tmp"}) fs::remove_all(root + sub);
        state.ResumeTiming();
    }
    rounds.report(state);
    bench::reportCard(state, size);
    fs::remove_all(root);
}
const int kRounds = bench::setting("PINOVA_BENCH_ROUNDS", 5);
BENCHMARK_CAPTURE(BM_WindowedSaveVsCopy, plugged_in_3000x100KiB, 3000, 100)
    ->Iterations(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowedSaveVsCopy, plugged_in_300x4MiB, 300, 4096)
    ->Iterations(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
