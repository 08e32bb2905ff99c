// The main movie's first-frame action: what adding it costs for a
// compressed main movie of 1 and 4 MiB, against the best-compression
// recompression it used to take on the UI thread before the page loaded,
// and what the UI thread pays now (handing a copy of the movie to a worker).
#include "platform/linux/flashview/SwfActionInjector.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <future>
#include <random>
#include <string_view>

namespace {

using platform::Bytes;

constexpr std::string_view kLive[] = {"m_LipSync"};

void put32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// A body that compresses about as well as pictures and sounds do (2-3x):
// bytes from a small alphabet with runs.
Bytes movieBody(std::size_t length)
{
    Bytes body = {0x50, 0x00, 0x05, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x18, 0x01, 0x00}; // RECT, 24 fps, 1 frame
    std::size_t payload = length - body.size() - 6 - 4;
    const std::uint16_t codeAndLength = (87 << 6) | 0x3f; // DefineBinaryData, long form
    body.push_back(std::uint8_t(codeAndLength & 0xff));
    body.push_back(std::uint8_t(codeAndLength >> 8));
    put32(body, std::uint32_t(payload));
    std::mt19937 random(7);
    while (payload > 0) {
        std::uint8_t value = std::uint8_t(random() % 48);
        std::size_t run = 1 + random() % 4;
        for (; run > 0 && payload > 0; --run, --payload)
            body.push_back(value);
    }
    body.insert(body.end(), {0x40, 0x00, 0x00, 0x00}); // ShowFrame, End
    return body;
}

Bytes compressedMovie(std::size_t length)
{
    Bytes body = movieBody(length);
    Bytes movie = {'C', 'W', 'S', 8};
    put32(movie, std::uint32_t(8 + body.size()));
    uLongf size = compressBound(uLong(body.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, body.data(), uLong(body.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    movie.insert(movie.end(), packed.begin(), packed.end());
    return movie;
}

std::size_t lengthOf(const benchmark::State& state) { return std::size_t(state.range(0)) << 20; }

void BM_AddTheAction(benchmark::State& state)
{
    const Bytes movie = compressedMovie(lengthOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::linux_flashview::withSetVariableCallback(movie, kLive));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(lengthOf(state)));
}

// The former cost: inflating and deflating again at the best level.
void BM_RecompressAtBestLevel(benchmark::State& state)
{
    const Bytes movie = compressedMovie(lengthOf(state));
    const std::size_t bodyLength = lengthOf(state) - 8;
    for (auto _ : state) {
        Bytes body(bodyLength);
        uLongf size = uLongf(body.size());
        uncompress(body.data(), &size, movie.data() + 8, uLong(movie.size() - 8));
        uLongf packedSize = compressBound(uLong(body.size()));
        Bytes packed(packedSize);
        compress2(packed.data(), &packedSize, body.data(), uLong(body.size()), Z_BEST_COMPRESSION);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(lengthOf(state)));
}

// What the UI thread pays now at loadMovie: a copy handed to a worker
// (the worker's own time is BM_AddTheAction; it runs while the web process
// starts, and the page asks for the movie a few hundred ms later).
void BM_HandToTheWorker(benchmark::State& state)
{
    const Bytes movie = compressedMovie(lengthOf(state));
    for (auto _ : state) {
        auto prepared = std::async(std::launch::async, [copy = movie] { return copy.size(); });
        state.PauseTiming();
        prepared.get();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AddTheAction)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecompressAtBestLevel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandToTheWorker)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
