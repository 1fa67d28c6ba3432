#pragma once
// What the download benchmarks share: a generated camera card, timed runs of shell commands
// that tell a failed run from a good one, and the figures of the rounds that succeeded, with
// the failed ones counted and said on standard error.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// An integer from the environment, else `fallback`.
int setting(const char* name, int fallback);

// How many files of how many bytes a card holds: the defaults of a row, or
// PINOVA_BENCH_FILES and PINOVA_BENCH_KIB.
struct CardSize {
    int files = 0;
    std::size_t bytes = 0;
};
CardSize cardSize(int defaultFiles, int defaultKiB);
// Its "files" and "MiB" counters.
void reportCard(benchmark::State& state, CardSize size);

// A camera folder of dated JPEGs in DCIM/100VEXLO.
void makeCard(const std::string& card, CardSize size);

// The tranzo binary of this build: benchmarks live in build/bench/, programs in build/bin/.
std::string tranzoBinary();

// A new folder below the temporary folder for a row that runs tranzo; empty after telling
// `state` why there is none.
std::string benchFolder(benchmark::State& state, const char* prefix);

// "env HOME=... TMPDIR=... " with the settings, log and temporary folder below `root` and
// the camera `camera`: a run that touches nothing of the user's.
std::string sandboxEnvironment(const std::string& root, const std::string& camera);

// Writes the file caches back and reads the card, so that each turn reads from the cache and
// starts without another's data waiting to be written.
void settle(const std::string& card);

// One round of `turns`, each after settle(card); then the first turn moves to the end, as
// whoever runs right after another's large write is slowed by it, so no turn keeps its place.
void runInTurns(std::vector<std::function<void()>>& turns, const std::string& card);

// A shell command's run: its seconds, and whether it ended with status 0.
struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;  // the processor time it took, user and system
    bool ok = false;
};
// Runs `command` with /bin/sh; a failed run is said on standard error. `peakKiB` gets the
// largest resident set seen.
Timed timed(const std::string& command, long* peakKiB = nullptr);

// Starts `command` with /bin/sh without waiting; -1 when it could not be started.
pid_t started(const std::string& command);

// Measures of every round. A round that failed is counted, said on standard error with its
// reason and left out of the figures, so that a figure never hides a failure.
class Rounds {
public:
    // Adds one round's measures, or counts it as failed when `failure` is not empty.
    void add(const std::map<std::string, double>& measures, const std::string& failure = {});
    // Median, lowest and highest of every measure as counters ("x", "x_lo", "x_hi"), and
    // "failed_rounds"; an error when no round succeeded.
    void report(benchmark::State& state) const;

private:
    std::map<std::string, std::vector<double>> values_;
    int rounds_ = 0;
    int failed_ = 0;
};

}  // namespace bench
