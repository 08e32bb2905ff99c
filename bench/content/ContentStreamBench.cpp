// The stream service answering movies of 200 KiB, 2 MiB and 64 MiB from a
// container on disk, into a stream that only counts and through the Flash
// view's own stream (its queue and the input stream that the web engine
// reads, 8 KiB at a time from the main loop, as WebKitGTK reads a scheme
// response), against plain in-memory decryption of the same bytes; and the
// per-request cost of key building and lookup.
#include "content/ContainerIndex.h"
#include "content/ContentFields.h"
#include "content/MovieStreamService.h"
#include "content/StreamRequest.h"
#include "platform/FileHandle.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"

#if GG_BENCH_FLASH_VIEW_STREAM
#include "platform/linux/flashview/ChunkInputStream.h"
#include "platform/linux/flashview/StreamingPluginStream.h"
#endif

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// 16 bytes, the AES-128 key size. The movies are encrypted under kKey and kIV, while the index
// uses kKey as both key and IV.
constexpr std::uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint8_t kIV[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// The movies of the table, each an entry of the one container.
struct MovieSize {
    const char* name;
    std::size_t length;
    // Its CRC is what the index holds. The url below has to lead the service to this same key, or
    // the request will not find its entry.
    const char* key;
    const char* url;
};
constexpr std::array<MovieSize, 3> kSizes {{
    {"200KiB", std::size_t(200) << 10, "DATA/WRAPPER/SWF/SMALL.SWF", "file:///course/data/wrapper/swf/Small.swf"},
    {"2MiB", std::size_t(2) << 20, "DATA/WRAPPER/SWF/MEDIUM.SWF", "file:///course/data/wrapper/swf/Medium.swf"},
    {"64MiB", std::size_t(64) << 20, "DATA/WRAPPER/SWF/LARGE.SWF", "file:///course/data/wrapper/swf/Large.swf"},
}};
// Must equal the greatest length in kSizes: every movie is written from the start of one buffer of
// this size, so a longer entry would read past its end.
constexpr std::size_t kLargest = std::size_t(64) << 20;
// The entry that the lookup benchmark finds.
constexpr const char* kMovieKey = "DATA/WRAPPER/SWF/MENU.SWF";

// Drops each line, so that the cost of writing a log does not enter the timings.
class NullLog final : public platform::SystemLog {
public:
    void write(std::string_view) override { }
};

// The cheapest consumer there can be: it adds up sizes and copies nothing, so the time measured
// with it is nearly all the service's own.
class CountingStream final : public platform::PluginStream {
public:
    explicit CountingStream(platform::URL url) : m_url(std::move(url)) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse&) override { }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        received += data.size();
        // Makes the compiler treat the bytes as used, although nothing here reads them.
        benchmark::DoNotOptimize(data.data());
    }
    void finishedLoadingWithData(const platform::Bytes*) override { }
    std::size_t received = 0;

private:
    platform::URL m_url;
};

// Works in place on its own copy of the data. CFB adds no padding, so the result is as long as the
// input and the offsets in the index can be computed from the plain lengths.
std::vector<std::uint8_t> encrypt(std::vector<std::uint8_t> data, const std::uint8_t* key, const std::uint8_t* iv)
{
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption mode(key, 16, iv);
    mode.ProcessData(data.data(), data.data(), data.size());
    return data;
}

// Appends the four bytes with the highest first: 204800 (0x00032000) goes in as 00 03 20 00.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// One container on disk with a movie of each size, and the largest movie's
// encrypted bytes in memory (the smaller ones are its first bytes).
struct Fixture {
    std::string path;
    std::vector<std::uint8_t> encryptedMovie;
    std::array<std::uint32_t, kSizes.size()> starts {};

    Fixture()
    {
        std::vector<std::uint8_t> movie(kLargest);
        // The low byte of i * 131 repeats every 256 bytes; the second term moves the pattern on by
        // one every 4096 bytes, so neighbouring blocks differ. Byte 0 is 0, byte 1 is 131, byte 2
        // is 6 (262 - 256) and byte 4096 is 1.
        for (std::size_t i = 0; i < movie.size(); ++i)
            movie[i] = std::uint8_t(i * 131 + (i >> 12));
        // One encryption serves all three sizes: in CFB a ciphertext byte depends only on the IV
        // and the plaintext up to that byte, so the first 200 KiB of this buffer are exactly what
        // encrypting a 200 KiB movie on its own would give.
        encryptedMovie = encrypt(movie, kKey, kIV);
        CCRC32 crc;
        std::vector<std::uint8_t> index;
        std::uint32_t start = 0;
        // Each entry takes 12 bytes: the key's CRC, the start offset and the offset just past the
        // end. The movies lie end to end, so the entries cover 0 to 204800, 204800 to 2301952 and
        // 2301952 to 69410816.
        for (std::size_t i = 0; i < kSizes.size(); ++i) {
            starts[i] = start;
            appendBigEndian(index,
                crc.FullCRC(reinterpret_cast<const unsigned char*>(kSizes[i].key),
                    std::uint32_t(std::strlen(kSizes[i].key))));
            appendBigEndian(index, start);
            appendBigEndian(index, start + std::uint32_t(kSizes[i].length));
            start += std::uint32_t(kSizes[i].length);
        }
        // The key serves as the IV too; loadContainerIndex is likewise given a key and no separate
        // IV.
        index = encrypt(index, kKey, kKey);

        // A writable array, because mkstemp replaces the X's in place with the name it chose. The
        // descriptor is not needed, as the file is opened again by that name below.
        char pattern[] = "/tmp/gg-bench-XXXXXX";
        int fd = ::mkstemp(pattern);
        ::close(fd);
        path = pattern;
        std::ofstream out(path, std::ios::binary);
        // The order must be that of the index loop above, since the start offsets were summed up
        // in that order.
        for (const MovieSize& size : kSizes)
            out.write(reinterpret_cast<const char*>(encryptedMovie.data()), std::streamsize(size.length));
        out.write(reinterpret_cast<const char*>(index.data()), std::streamsize(index.size()));
        // The container ends with a block of 317 bytes: the index size in its first four (3
        // entries of 12 bytes are 36, so 00 00 00 24) and zeros after that, which resize fills in.
        std::vector<std::uint8_t> trailer;
        appendBigEndian(trailer, std::uint32_t(index.size()));
        trailer.resize(317);
        out.write(reinterpret_cast<const char*>(trailer.data()), std::streamsize(trailer.size()));
        // Flushes the last buffered bytes, so that the read below sees the complete file.
        out.close();
        // Warm the page cache.
        auto file = platform::FileHandle::fileHandleForReadingAtPath(path);
        benchmark::DoNotOptimize(file->readDataToEndOfFile().size());
    }
    ~Fixture() { std::remove(path.c_str()); }
};

// Built on the first call and shared by all benchmarks of the run, so the 64 MiB are encrypted and
// written once. The destructor removes the file when the program exits normally.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The service over the fixture's container, with the log silenced.
class ServiceScope {
public:
    ServiceScope() : m_scope(installed())
    {
        // The key has to be in the store before the index is loaded with it, and the service is
        // made last, from the fields of a store that is already filled.
        std::memcpy(m_store.key1, kKey, 16);
        std::memcpy(m_store.iv1, kIV, 16);
        content::loadContainerIndex(fixture().path, m_store.key1, m_store.headerData, m_store.headerSz);
        m_service.emplace(
            m_store.fields(), [] { return std::optional<std::string>(fixture().path); }, nullptr);
    }
    content::MovieStreamService& service() { return *m_service; }

private:
    platform::Services installed()
    {
        platform::Services services;
        services.log = &m_log;
        return services;
    }
    // The order of these members matters. installed() hands out the address of m_log while m_scope
    // is being built, so the log comes first; the service is built from m_store and comes after
    // it. Destruction runs the other way, so the log outlives the scope that refers to it.
    NullLog m_log;
    platform::ScopedServices m_scope;
    content::ContentStore m_store;
    std::optional<content::MovieStreamService> m_service;
};

// One movie into the counting stream; the bytes it received.
std::size_t streamCounting(content::MovieStreamService& service, const platform::URL& url)
{
    CountingStream stream(url);
    // The count is read as soon as this returns, so only bytes delivered during the call are
    // counted; the callers compare it with the movie's length.
    service.loadStream(stream);
    return stream.received;
}

#if GG_BENCH_FLASH_VIEW_STREAM
// Reads a response as WebKitGTK reads a scheme request's stream: one
// asynchronous read of 8 KiB at a time, each from the main loop.
class WebEngineReader {
public:
    // Starts the first read at once with this object as the callback's data, so the reader must
    // stay where it is until ended() is true. The functions below turn the main loop until then.
    explicit WebEngineReader(GInputStream* stream) : m_stream(stream) { next(); }
    bool ended() const { return m_ended; }
    std::size_t received() const { return m_received; }

private:
    void next()
    {
        // One read is outstanding at a time, which is all a GInputStream allows, so the single
        // buffer can be reused. A 200 KiB movie takes at least 25 reads (204800 / 8192) and one
        // more that returns 0.
        g_input_stream_read_async(m_stream, m_buffer, sizeof m_buffer, G_PRIORITY_DEFAULT, nullptr, done, this);
    }
    static void done(GObject*, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<WebEngineReader*>(data);
        gssize read = g_input_stream_read_finish(self->m_stream, result, nullptr);
        // 0 is the end of the stream and a negative value an error. Both stop the reading; an
        // error then shows as a byte count that falls short of the movie's length.
        if (read <= 0) {
            self->m_ended = true;
            return;
        }
        self->m_received += std::size_t(read);
        benchmark::DoNotOptimize(self->m_buffer);
        // The next callback comes from a later turn of the main loop, not from inside this call,
        // so the stack does not grow with the number of reads.
        self->next();
    }
    GInputStream* m_stream;
    std::uint8_t m_buffer[8192];
    std::size_t m_received = 0;
    bool m_ended = false;
};

// One movie through the Flash view's stream, called from the main loop as
// the scheme's handler is, until the reader has seen its end; the bytes it read.
std::size_t streamThroughFlashView(content::MovieStreamService& service, const platform::URL& url)
{
    using namespace platform::linux_flashview;
    ChunkQueue::Reference queue(ChunkQueue::create());
    GInputStream* input = chunkInputStreamNew(*queue);
    WebEngineReader reader(input);
    bool returned = false;
    auto handler = [&] {
        // The service and the reader share this thread. While loadStream is running, the reader
        // can empty a full queue only if the main loop is turned from within that call, which is
        // what the last argument is for.
        StreamingPluginStream stream(url, *queue, nullptr, [](ChunkQueue& full) { turnMainLoopUntilRoom(full); });
        service.loadStream(stream);
        stream.delegateReturned();
        returned = true;
    };
    // G_SOURCE_REMOVE makes the handler run once; otherwise the movie would be streamed again on
    // later turns. The handler is passed by address and captures locals by reference, so this
    // function must not return before it has run.
    g_idle_add(
        [](gpointer data) -> gboolean {
            (*static_cast<decltype(handler)*>(data))();
            return G_SOURCE_REMOVE;
        },
        &handler);
    // Both conditions are needed: the handler may return while the reader still has queued bytes
    // to take, and leaving in either state would destroy locals that a callback still uses. TRUE
    // makes each turn wait for an event instead of spinning.
    while (!returned || !reader.ended())
        g_main_context_iteration(nullptr, TRUE);
    g_object_unref(input);
    return reader.received();
}

// For comparison, the whole body gathered in a fresh buffer first and then
// read the same way from memory: what the view did before it streamed.
class GatheringStream final : public platform::PluginStream {
public:
    explicit GatheringStream(platform::URL url) : m_url(std::move(url)) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse& response) override
    {
        // The check keeps a zero or negative length away from the cast, where a negative one would
        // turn into an enormous reservation. Without a length the body simply grows as data
        // arrives.
        if (response.expectedContentLength > 0)
            body.reserve(std::size_t(response.expectedContentLength));
    }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        body.insert(body.end(), data.begin(), data.end());
    }
    void finishedLoadingWithData(const platform::Bytes*) override { }
    std::vector<std::uint8_t> body;

private:
    platform::URL m_url;
};

std::size_t gatherThenRead(content::MovieStreamService& service, const platform::URL& url)
{
    // On the heap because the GBytes below takes it over: the bytes point into its body without a
    // copy, and the free function deletes it when the last reference goes.
    auto* stream = new GatheringStream(url);
    service.loadStream(*stream);
    GBytes* bytes = g_bytes_new_with_free_func(
        stream->body.data(), stream->body.size(), [](gpointer data) { delete static_cast<GatheringStream*>(data); },
        stream);
    // The input stream holds its own reference to the bytes, so ours can be dropped at once; the
    // body then lives until the input stream is released at the end.
    GInputStream* input = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    // Reading starts only here, when the whole body is in memory, whereas streamThroughFlashView
    // has its reader waiting before the first byte is produced.
    WebEngineReader reader(input);
    while (!reader.ended())
        g_main_context_iteration(nullptr, TRUE);
    g_object_unref(input);
    return reader.received();
}
#endif

using StreamFunction = std::size_t (*)(content::MovieStreamService&, const platform::URL&);

// Times one way of streaming a movie; the argument is a place in kSizes. The service and the URL
// are set up before the loop and so are not timed. A wrong byte count marks the run as failed, so
// that an incomplete answer does not pass for a fast one.
void runStream(benchmark::State& state, StreamFunction streamMovie)
{
    const MovieSize& size = kSizes[std::size_t(state.range(0))];
    fixture();
    ServiceScope scope;
    auto url = platform::URL::URLWithString(size.url);
    for (auto _ : state)
        if (streamMovie(scope.service(), *url) != size.length)
            state.SkipWithError("the service did not answer the whole movie");
    // RatioReporter finds a run by its function name and this label, and takes the rate that the
    // byte count below gives rise to, so both have to be set.
    state.SetLabel(size.name);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size.length));
}

void BM_StreamServiceCounting(benchmark::State& state) { runStream(state, streamCounting); }

void BM_CryptoPPInMemory(benchmark::State& state)
{
    const MovieSize& size = kSizes[std::size_t(state.range(0))];
    Fixture& f = fixture();
    // The vector is filled with zeros here, so its pages are already touched before the timed loop
    // writes to them.
    std::vector<std::uint8_t> plain(size.length);
    for (auto _ : state) {
        // Made anew each time because CFB carries its state along: a reused object would go on
        // from the last block instead of from kIV. Key setup is therefore part of the time.
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption mode(kKey, 16, kIV);
        mode.ProcessData(plain.data(), f.encryptedMovie.data(), size.length);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetLabel(size.name);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size.length));
}

// Runs at the largest size only and sets no label. One context serves all iterations; initialising
// it again in each puts the key and IV back to the start.
void BM_OpenSSLInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    // OpenSSL asks for up to a block of room beyond the input length in the output buffer. CFB
    // needs no padding, so no final call follows the update.
    std::vector<std::uint8_t> plain(kLargest + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int length = 0;
        EVP_DecryptInit_ex(context, EVP_aes_128_cfb128(), nullptr, kKey, kIV);
        EVP_DecryptUpdate(context, plain.data(), &length, f.encryptedMovie.data(), int(kLargest));
        benchmark::DoNotOptimize(plain.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kLargest));
}

// A stream and Crypto++ in turn within each iteration, so that load from
// elsewhere on the machine falls on both alike; the counter is the
// throughput ratio (the stream's over Crypto++'s).
void runPaired(benchmark::State& state, StreamFunction streamMovie)
{
    const MovieSize& size = kSizes[std::size_t(state.range(0))];
    Fixture& f = fixture();
    ServiceScope scope;
    auto url = platform::URL::URLWithString(size.url);
    std::vector<std::uint8_t> plain(size.length);
    double streamSeconds = 0;
    double cryptoppSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (streamMovie(scope.service(), *url) != size.length)
            state.SkipWithError("the service did not answer the whole movie");
        auto t1 = std::chrono::steady_clock::now();
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption mode(kKey, 16, kIV);
        mode.ProcessData(plain.data(), f.encryptedMovie.data(), size.length);
        benchmark::DoNotOptimize(plain.data());
        auto t2 = std::chrono::steady_clock::now();
        streamSeconds += std::chrono::duration<double>(t1 - t0).count();
        cryptoppSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetLabel(size.name);
    // Both sides handle the same number of bytes, so the throughput ratio is the inverse of the
    // time ratio: 40 ms for the stream against 38 ms for Crypto++ gives 0.95.
    state.counters["over_cryptopp"] = cryptoppSeconds / streamSeconds;
}

void BM_CountingOverCryptoPPPaired(benchmark::State& state) { runPaired(state, streamCounting); }

#if GG_BENCH_FLASH_VIEW_STREAM
void BM_StreamServiceFlashView(benchmark::State& state) { runStream(state, streamThroughFlashView); }
void BM_FlashViewOverCryptoPPPaired(benchmark::State& state) { runPaired(state, streamThroughFlashView); }
void BM_GatherThenRead(benchmark::State& state) { runStream(state, gatherThenRead); }
#endif

// Fills an index of 337 entries by hand, with the sought key at the given position, and then times
// turning the URL into a key, its CRC and the search together. Comparing positions shows what the
// place in the index costs.
void BM_KeyAndLookup(benchmark::State& state)
{
    const std::size_t position = std::size_t(state.range(0));
    content::ContentStore store;
    CCRC32& crc = store.MyCRC32;
    for (std::size_t i = 0; i < 337; ++i) {
        const std::string key = "DATA/WRAPPER/SWF/MOVIE" + std::to_string(i) + ".SWF";
        std::uint32_t value = i == position
            ? crc.FullCRC(reinterpret_cast<const unsigned char*>(kMovieKey), std::uint32_t(std::strlen(kMovieKey)))
            : crc.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size()));
        // Entry 168 begins at byte 2016 and holds the range 168000 to 168999. All 337 entries take
        // 4044 bytes, which headerData must have room for.
        std::uint8_t* entry = store.headerData + 12 * i;
        content::writeBigEndian32(value, entry);
        content::writeBigEndian32(std::uint32_t(i * 1000), entry + 4);
        content::writeBigEndian32(std::uint32_t(i * 1000 + 999), entry + 8);
    }
    store.headerSz = 337 * 12;
    // The lookup hits the chosen entry only if the key made from this URL has the same CRC as
    // kMovieKey.
    auto url = platform::URL::URLWithString("file:///Users/child/Course/data/wrapper/swf/Menu.swf");
    for (auto _ : state) {
        const std::string key = content::entryKeyForURL(*url);
        const std::uint32_t value
            = crc.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size()));
        bool found
            = content::lookUpIndexEntry(store.headerData, store.headerSz, value, store.startOffset, store.endOffset);
        benchmark::DoNotOptimize(found);
    }
}

// The sizes of the table, by their place in kSizes.
void sizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        benchmark->Arg(std::int64_t(i));
}

// UseRealTime bases the rates on elapsed time rather than CPU time, so time spent waiting counts
// as well.
BENCHMARK(BM_StreamServiceCounting)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
#if GG_BENCH_FLASH_VIEW_STREAM
BENCHMARK(BM_StreamServiceFlashView)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_GatherThenRead)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
#endif
BENCHMARK(BM_CryptoPPInMemory)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_OpenSSLInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_CountingOverCryptoPPPaired)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#if GG_BENCH_FLASH_VIEW_STREAM
BENCHMARK(BM_FlashViewOverCryptoPPPaired)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif
// The first, middle and last of the 337 entries.
BENCHMARK(BM_KeyAndLookup)->Arg(0)->Arg(168)->Arg(336);

// Prints the throughput ratios after the usual table: each stream's rate over
// Crypto++'s at the same size (from the separate runs), then the paired
// ratios of the same iterations.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the library also reports means and the like; these are passed over,
            // and the last single run of a name and size is the one kept.
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string key = run.run_name.function_name + " " + run.report_label;
            // A run has at most one of the two: runStream and the in-memory runs yield a rate,
            // runPaired sets the ratio. One value per key is therefore enough, and the lookup
            // benchmark, which has neither, leaves no entry.
            for (const char* counter : {"bytes_per_second", "over_cryptopp"}) {
                auto value = run.counters.find(counter);
                if (value != run.counters.end())
                    m_values[key] = value->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        // Gives 0 for a benchmark that did not run, because it was filtered out or not built in.
        // The callers print and divide only when the values are above 0.
        auto value = [&](const std::string& name, const char* size) {
            auto found = m_values.find(name + " " + size);
            return found == m_values.end() ? 0.0 : found->second;
        };
        const double targetSize = double(std::size_t(2) << 20);
        for (const MovieSize& size : kSizes) {
            const double cryptopp = value("BM_CryptoPPInMemory", size.name);
            // The note goes on the Flash view's lines for 2 MiB and 64 MiB, not for 200 KiB. It is
            // only text: a ratio below it changes nothing else.
            const char* target = double(size.length) >= targetSize ? " (target >= 0.95)" : "";
            for (const char* stream : {"BM_StreamServiceCounting", "BM_StreamServiceFlashView", "BM_GatherThenRead"}) {
                const double rate = value(stream, size.name);
                // Printing from the fourth character on leaves out the "BM_" prefix.
                if (rate > 0 && cryptopp > 0)
                    std::printf("%-26s / Crypto++ in memory, %-6s: %.3f%s\n", stream + 3, size.name, rate / cryptopp,
                        std::strcmp(stream, "BM_StreamServiceFlashView") == 0 ? target : "");
            }
            for (const char* paired : {"BM_CountingOverCryptoPPPaired", "BM_FlashViewOverCryptoPPPaired"}) {
                const double ratio = value(paired, size.name);
                if (ratio > 0)
                    std::printf("%-26s paired, %-6s:              %.3f%s\n", paired + 3, size.name, ratio,
                        std::strcmp(paired, "BM_FlashViewOverCryptoPPPaired") == 0 ? target : "");
            }
        }
        // 64MiB is the one size that the OpenSSL run has, and its name is looked up with an empty
        // label because it sets none.
        const double cryptopp = value("BM_CryptoPPInMemory", "64MiB");
        const double openssl = value("BM_OpenSSLInMemory", "");
        if (cryptopp > 0 && openssl > 0)
            std::printf("Crypto++ / OpenSSL in memory, 64MiB: %.3f\n", cryptopp / openssl);
    }

private:
    // Keyed by function name, a space and the label, such as "BM_GatherThenRead 2MiB".
    std::map<std::string, double> m_values;
};

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so whatever is left is unknown and ends the
    // program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the runs, since ReportRuns collects the values as they finish.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
