// The date of a TIFF-based raw (DNG, CR2, NEF, ...) from the bytes a receive has at hand, read
// by our TIFF reader and by exiv2: which of the two the camera link uses for these raws.
// A raw's IFDs lie at its start, followed by megabytes of image data, as here.
#include <benchmark/benchmark.h>

#include "camlink/Tiff.h"
#include "camlink/exiv2/ExivReader.h"
#include "camlink/tests/TestFiles.h"

namespace {

camlink::test::Bytes raw() {
    camlink::test::Bytes bytes = camlink::test::tiffBlock(
        false, {{0x010F, "Vexlo"}, {0x0110, "Vexlo Pinova Pro"}}, {{0x9003, "2024:06:01 12:00:00"}});
    bytes.resize(24u << 20, 0x5A);  // the image data after the tags
    return bytes;
}

void tiffReader(benchmark::State& state) {
    const camlink::test::Bytes bytes = raw();
    for (auto _ : state) benchmark::DoNotOptimize(camlink::readTiffTags(bytes));
}
BENCHMARK(tiffReader);

void exiv2(benchmark::State& state) {
    const camlink::test::Bytes bytes = raw();
    const camlink::ExivReader* reader = camlink::linkedExivReader();
    for (auto _ : state) benchmark::DoNotOptimize(reader->dateTexts(bytes));
}
BENCHMARK(exiv2);

}  // namespace

BENCHMARK_MAIN();
