// The canvas reader on a large movie that canvas draws whole, so that it
// reads every tag: 16 MiB of shapes (the reader's slowest records, read bit
// by bit), placements and ordinary script, uncompressed and zlib-compressed
// (CWS, where inflating it is part of the cost). A course's container is
// read so at its first launch, off the main thread.
#include "platform/linux/flashview/CanvasDrawing.h"

#include "swfgen/Actions.h"
#include "swfgen/Movie.h"
#include "swfgen/Script.h"
#include "swfgen/Shape.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

using swfgen::Bytes;

constexpr std::size_t kMovieSize = std::size_t(16) << 20;

// Shapes of twenty ellipses and rectangles each, placed, with a frame
// script each, until the movie holds kMovieSize bytes.
Bytes plainMovie(swfgen::Compression compression)
{
    swfgen::Movie movie({});
    swfgen::Actions script;
    swfgen::script::evaluate(script,
        swfgen::script::callMethod(swfgen::script::var("_root"), "gotoAndPlay", {swfgen::script::lit("lesson")}));
    const swfgen::Tag frameScript = swfgen::doActionTag(script.bytes());
    std::size_t size = 0;
    for (int n = 0; size < kMovieSize; ++n) {
        swfgen::Shape shape;
        for (int i = 0; i < 10; ++i) {
            shape.ellipse(swfgen::px(10 * i + n % 50), swfgen::px(20 + i), swfgen::px(5 + i), swfgen::px(8),
                swfgen::rgb(0x102030u * std::uint32_t(i + 1)));
            shape.rectangle(swfgen::pixelRect(100 + i, 10 * i, 30, 20), swfgen::rgb(0x405060u + std::uint32_t(n)));
        }
        std::uint16_t id = movie.nextId();
        swfgen::Tag tag = shape.defineShapeTag(id);
        size += tag.body.size() + 6;
        movie.add(std::move(tag));
        swfgen::Placement placement;
        placement.depth = std::uint16_t(1 + n % 100);
        placement.characterId = id;
        movie.add(swfgen::placeObject2Tag(placement));
        movie.add(frameScript);
        movie.showFrame();
        size += 40;
    }
    return movie.bytes(compression);
}

void readMovie(benchmark::State& state, swfgen::Compression compression)
{
    const Bytes movie = plainMovie(compression);
    if (platform::linux_flashview::whatCanvasCannotDraw(movie)) {
        std::cerr << "the benchmark's movie has a sign: it would not be read whole\n";
        std::abort();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::linux_flashview::whatCanvasCannotDraw(movie));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kMovieSize));
    state.counters["file_MiB"] = double(movie.size()) / (1 << 20);
}

void BM_ReadPlainMovie(benchmark::State& state) { readMovie(state, swfgen::Compression::None); }
void BM_ReadPlainCompressedMovie(benchmark::State& state) { readMovie(state, swfgen::Compression::Zlib); }

} // namespace

BENCHMARK(BM_ReadPlainMovie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlainCompressedMovie)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
