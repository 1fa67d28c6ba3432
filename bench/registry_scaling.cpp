// How reading and writing a hive grow with its size: parsing a key of N values, parsing N
// sibling keys, and writing a key nested N levels deep (the file then holds one section).
// Each reports items (values, keys, levels) per second. A quadratic cost divides that rate by
// the eight-fold growth of N and more; a linear one keeps it within a small factor, which comes
// from the name tables and the tree leaving the processor's caches (under callgrind, 8 times the
// keys take 7.9 times the instructions).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/registry/HiveText.h"

namespace {

constexpr std::string_view user = "HKEY_CURRENT_USER";

std::string manyValues(std::int64_t count) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO]\n";
    for (std::int64_t i = 0; i < count; ++i) text += "\"Value" + std::to_string(i) + "\"=dword:0000000c\n";
    return text;
}

std::string manyKeys(std::int64_t count) {
    std::string text = "REGEDIT4\n\n";
    for (std::int64_t i = 0; i < count; ++i) {
        text += "[HKEY_CURRENT_USER\\Software\\Key" + std::to_string(i) + "]\n\"Name\"=\"text\"\n\n";
    }
    return text;
}

void parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        platform::KeyNode root;
        platform::TextError error;
        if (!platform::parseHiveText(text, user, root, error)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ParseValuesOfOneKey(benchmark::State& state) { parse(state, manyValues(state.range(0))); }
BENCHMARK(ParseValuesOfOneKey)->RangeMultiplier(2)->Range(10000, 80000);

void ParseSiblingKeys(benchmark::State& state) { parse(state, manyKeys(state.range(0))); }
BENCHMARK(ParseSiblingKeys)->RangeMultiplier(2)->Range(10000, 80000);

void WriteNestedKey(benchmark::State& state) {
    platform::KeyNode root;
    platform::KeyNode* key = &root;
    for (std::int64_t level = 0; level < state.range(0); ++level) {
        key->subKeys.push_back({"k", {}, {}});
        key = &key->subKeys.back();
    }
    key->setValue("Name", platform::RegValue{std::string("text")});
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = platform::hiveText(root, user);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WriteNestedKey)->RangeMultiplier(2)->Range(1000, 8000);

}  // namespace

BENCHMARK_MAIN();
