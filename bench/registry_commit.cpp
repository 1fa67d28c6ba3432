// The settings store on a hive of the size the programs keep (300 values): committing one
// DWORD as a new hive file and through the journal, as Tranzo does once per downloaded file,
// and reading one. Parsing and writing the text
// are measured apart, to show what is left for the file system (lock, sync, rename).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

namespace {

using platform::Hive;
using platform::RegKey;
using platform::RegStatus;
using platform::RegValue;

constexpr const char* saveInfo = "Software\\VEXLO\\VEXLO Tranzo\\SaveInfo1";

// Ten sections of thirty values, strings and DWORDs alternating.
void fillHive() {
    for (int section = 0; section < 10; ++section) {
        RegKey key;
        const std::string path = section == 0 ? saveInfo : "Software\\VEXLO\\Section" + std::to_string(section);
        if (RegKey::create(Hive::CurrentUser, path, key) != RegStatus::Ok) std::abort();
        for (int value = 0; value < 30; ++value) {
            const std::string name = "Value" + std::to_string(value);
            const RegValue data = value % 2 ? RegValue{static_cast<std::uint32_t>(value)}
                                            : RegValue{"/home/user/Documents/Pinova/folder " + std::to_string(value)};
            if (key.set(name, data) != RegStatus::Ok) std::abort();
        }
    }
}

std::string hiveFileText() {
    std::ifstream in(platform::hiveFile(Hive::CurrentUser));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One DWORD stored as a new hive file (set), or as Tranzo stores its file numbers (setOften):
// appended to the journal, folded into a new hive file whenever the journal has grown past its
// limit.
void CommitDword(benchmark::State& state, RegStatus (RegKey::*store)(std::string_view, const RegValue&)) {
    RegKey key;
    if (RegKey::create(Hive::CurrentUser, saveInfo, key) != RegStatus::Ok) state.SkipWithError("create failed");
    std::uint32_t number = 0;
    for (auto _ : state) {
        if ((key.*store)("SaveNumber", RegValue{++number}) != RegStatus::Ok) state.SkipWithError("set failed");
    }
}
BENCHMARK_CAPTURE(CommitDword, whole_file, &RegKey::set);
BENCHMARK_CAPTURE(CommitDword, journal, &RegKey::setOften);

void StepDwordUnderLock(benchmark::State& state) {
    RegKey key;
    if (RegKey::create(Hive::CurrentUser, saveInfo, key) != RegStatus::Ok) state.SkipWithError("create failed");
    const auto step = [](const RegValue* current, RegValue& next) {
        const auto* number = current ? std::get_if<std::uint32_t>(&current->data) : nullptr;
        next.data = number ? *number + 1 : 1u;
        return true;
    };
    for (auto _ : state) {
        if (key.update("SaveNumber", step) != RegStatus::Ok) state.SkipWithError("update failed");
    }
}
BENCHMARK(StepDwordUnderLock);

void QueryDword(benchmark::State& state) {
    RegKey key;
    RegKey::open(Hive::CurrentUser, saveInfo, platform::Access::Read, key);
    std::uint32_t number = 0;
    for (auto _ : state) {
        if (key.queryDword("Value29", number) != RegStatus::Ok) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(number);
    }
}
BENCHMARK(QueryDword);

void ParseHiveText(benchmark::State& state) {
    const std::string text = hiveFileText();
    for (auto _ : state) {
        platform::KeyNode root;
        platform::TextError error;
        if (!platform::parseHiveText(text, "HKEY_CURRENT_USER", root, error)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseHiveText);

void WriteHiveText(benchmark::State& state) {
    platform::KeyNode root;
    platform::TextError error;
    platform::parseHiveText(hiveFileText(), "HKEY_CURRENT_USER", root, error);
    for (auto _ : state) benchmark::DoNotOptimize(platform::hiveText(root, "HKEY_CURRENT_USER"));
}
BENCHMARK(WriteHiveText);

}  // namespace

int main(int argc, char** argv) {
    // A hive of its own in the temporary folder: never the user's settings.
    std::string folder = (std::filesystem::temp_directory_path() / "pinova-registry-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    ::setenv("VEXLO_USER_REGISTRY", (folder + "/user.reg").c_str(), 1);
    fillHive();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
