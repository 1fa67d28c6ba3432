// Cost of one trace-log line: formatting, the rotation check and one append to a real file.
#include "platform/fs/Paths.h"
#include "tracelog/LogWriterHelper.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// Logs into a fresh folder below the temporary folder, removed afterwards.
class ScratchState {
public:
    ScratchState() {
        std::string pattern = platform::temporaryFolder() + "tracelog-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        ::setenv("XDG_STATE_HOME", folder_.c_str(), 1);
        LogWriterHelper::setProgramName("tracelog_write");
    }
    ~ScratchState() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

const ScratchState scratch;

void WriteLogLine(benchmark::State& state) {
    for (auto _ : state) LogWriterHelper::writeLog(nullptr, "DcCtrl", 412, 0, 0, "N:DcxtpCloseCommPort:result = 0");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteLogLine)->Threads(1)->Threads(4);

void WriteLongLogLine(benchmark::State& state) {
    const std::string message = "N:" + std::string(400, 'x');
    for (auto _ : state) LogWriterHelper::writeLog(nullptr, "DCCtrlSilent", 977, 0, 0, message.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteLongLogLine);

}  // namespace

BENCHMARK_MAIN();
