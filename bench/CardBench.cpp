/*
 * Fills a scratch folder with synthetic JPEGs, runs shell commands against it and turns their
 * times into benchmark counters. A row asks benchFolder for its folder first and must stop on an
 * empty path, since the state is then already marked as skipped. runInTurns calls the row's
 * measuring functions, which can use timed, and Rounds collects their figures until report writes
 * them. What carries over between rounds is held in Rounds, in the order of the caller's turns and
 * in the caller's peak value.
 */
#include "CardBench.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "camlink/tests/TestFiles.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Entropy-coded data as cameras write it: bytes that look random, every 0xFF followed by a
// stuffed zero, so that the search for the end marker meets a 0xFF every few hundred bytes.
camlink::test::Bytes scanData(std::size_t bytes) {
    // The fixed seed gives the same bytes on every run, so cards of equal size compare fairly.
    std::mt19937 random(1);
    camlink::test::Bytes data;
    // One byte extra, as a stuffed zero may overshoot the target by one.
    data.reserve(bytes + 1);
    while (data.size() < bytes) {
        data.push_back(static_cast<std::uint8_t>(random()));
        if (data.back() == 0xFF) data.push_back(0);
    }
    data.resize(bytes);  // a 0xFF cut from its zero is a fill byte before the end marker
    return data;
}

// Takes a copy, so sorting leaves the caller's rounds in order. Needs at least one value; {3, 1,
// 2, 10} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// An empty variable counts as unset; text that doesn't start with a number gives 0.
int setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

CardSize cardSize(int defaultFiles, int defaultKiB) {
    return {setting("PINOVA_BENCH_FILES", defaultFiles),
            static_cast<std::size_t>(setting("PINOVA_BENCH_KIB", defaultKiB)) << 10};
}

void reportCard(benchmark::State& state, CardSize size) {
    state.counters["files"] = size.files;
    state.counters["MiB"] = static_cast<double>(size.files) * static_cast<double>(size.bytes) / (1 << 20);
}

void makeCard(const std::string& card, CardSize size) {
    fs::create_directories(card + "/DCIM/100VEXLO");
    const std::size_t bytes = size.bytes;
    const camlink::test::Bytes scan = scanData(bytes);
    for (int i = 1; i <= size.files; ++i) {
        char date[32];
        // One minute per file: i = 1500 gives day 2, 01:00. Dates repeat after 28 * 1440 = 40320
        // files.
        std::snprintf(date, sizeof date, "2024:06:%02d %02d:%02d:00", 1 + i / 1440 % 28, i / 60 % 24, i % 60);
        camlink::test::Bytes image = camlink::test::jpeg(camlink::test::tiffBlock(false, {}, {{0x9003, date}}));
        // The padding goes before the last two bytes, so the end marker stays last and the file is
        // exactly `bytes` long; an image already that large stays as it is.
        if (image.size() < bytes) image.insert(image.end() - 2, scan.begin(), scan.begin() + (bytes - image.size()));
        char name[32];
        std::snprintf(name, sizeof name, "/VIMG%04d.JPG", i);
        camlink::test::writeFile(card + "/DCIM/100VEXLO" + name, image);
    }
}

std::string tranzoBinary() {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/tranzo").string();
}

std::string benchFolder(benchmark::State& state, const char* prefix) {
    if (!fs::exists(tranzoBinary())) {
        state.SkipWithError("build tranzo first");
        return {};
    }
    std::string root = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside `root` itself, which therefore holds the real name on
    // return.
    if (::mkdtemp(root.data())) return root;
    state.SkipWithError("no scratch folder");
    return {};
}

std::string sandboxEnvironment(const std::string& root, const std::string& camera) {
    // Ends in a space so that the caller can append the program directly.
    return "env HOME=" + root + "/home XDG_CONFIG_HOME=" + root + "/home/.config" + " XDG_STATE_HOME=" + root +
           "/home/state XDG_RUNTIME_DIR=" + root + "/home" + " TMPDIR=" + root + "/tmp VEXLO_USER_REGISTRY=" + root +
           "/home/user.reg" + " VEXLO_MACHINE_REGISTRY=" + root + "/home/machine.reg VEXLO_CAMERA=" + camera +
           " IOLIBS=" + root + "/drivers ";
}

void settle(const std::string& card) {
    if (std::system(("sync; cat " + card + "/DCIM/100VEXLO/* >/dev/null").c_str()) != 0)
        std::fprintf(stderr, "could not read the card %s\n", card.c_str());
}

void runInTurns(std::vector<std::function<void()>>& turns, const std::string& card) {
    for (auto& turn : turns) {
        settle(card);
        turn();
    }
    // The new order stays in the caller's vector: A B C runs as B C A next round. `turns` must not
    // be empty.
    std::rotate(turns.begin(), turns.begin() + 1, turns.end());
}

pid_t started(const std::string& command) {
    pid_t child = -1;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    return ::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0 ? child : -1;
}

Timed timed(const std::string& command, long* peakKiB) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = started(command);
    int status = -1;
    rusage usage{};
    // wait4 reaps this child and yields its own usage, which getrusage would blend with that of
    // earlier children.
    if (child > 0) ::wait4(child, &status, 0, &usage);
    Timed run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Death by a signal also counts as failure, as does a shell that never started.
    run.ok = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) std::fprintf(stderr, "failed (status %d): %s\n", status, command.c_str());
    // Keeps the larger value, so one variable passed to every round ends with the overall peak.
    if (peakKiB) *peakKiB = std::max(*peakKiB, usage.ru_maxrss);
    return run;
}

void Rounds::add(const std::map<std::string, double>& measures, const std::string& failure) {
    ++rounds_;
    // Returns before storing anything, so even the measures that worked in a failed round are
    // dropped.
    if (!failure.empty()) {
        ++failed_;
        std::fprintf(stderr, "round %d failed, left out of the figures: %s\n", rounds_, failure.c_str());
        return;
    }
    for (const auto& [name, value] : measures) values_[name].push_back(value);
}

void Rounds::report(benchmark::State& state) const {
    state.counters["failed_rounds"] = failed_;
    // Also true when no round was added (0 == 0). Past this point every list holds a value, as
    // median and the dereferenced minimum and maximum require.
    if (failed_ == rounds_) {
        state.SkipWithError("every round failed");
        return;
    }
    for (const auto& [name, values] : values_) {
        state.counters[name] = median(values);
        state.counters[name + "_lo"] = *std::min_element(values.begin(), values.end());
        state.counters[name + "_hi"] = *std::max_element(values.begin(), values.end());
    }
}

}  // namespace bench
