// The stream service answering a 64 MiB movie from a container on disk
// against plain in-memory decryption of the same bytes, and the per-request
// cost of key building and lookup.
#include "content/ContainerIndex.h"
#include "content/ContentFields.h"
#include "content/MovieStreamService.h"
#include "content/StreamRequest.h"
#include "platform/FileHandle.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::size_t kMovieLength = std::size_t(64) << 20;
constexpr std::uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint8_t kIV[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
constexpr const char* kMovieKey = "DATA/WRAPPER/SWF/MENU.SWF";

class NullLog final : public platform::SystemLog {
public:
    void write(std::string_view) override { }
};

class CountingStream final : public platform::PluginStream {
public:
    explicit CountingStream(platform::URL url) : m_url(std::move(url)) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse&) override { }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        received += data.size();
        benchmark::DoNotOptimize(data.data());
    }
    void finishedLoadingWithData(const platform::Bytes*) override { }
    std::size_t received = 0;

private:
    platform::URL m_url;
};

std::vector<std::uint8_t> encrypt(std::vector<std::uint8_t> data, const std::uint8_t* key, const std::uint8_t* iv)
{
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption mode(key, 16, iv);
    mode.ProcessData(data.data(), data.data(), data.size());
    return data;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// One container on disk with the 64 MiB movie, and its encrypted bytes in memory.
struct Fixture {
    std::string path;
    std::vector<std::uint8_t> encryptedMovie;

    Fixture()
    {
        std::vector<std::uint8_t> movie(kMovieLength);
        for (std::size_t i = 0; i < movie.size(); ++i)
            movie[i] = std::uint8_t(i * 131 + (i >> 12));
        encryptedMovie = encrypt(movie, kKey, kIV);
        CCRC32 crc;
        std::vector<std::uint8_t> index;
        appendBigEndian(index, crc.FullCRC(reinterpret_cast<const unsigned char*>(kMovieKey), std::uint32_t(std::strlen(kMovieKey))));
        appendBigEndian(index, 0);
        appendBigEndian(index, std::uint32_t(kMovieLength));
        index = encrypt(index, kKey, kKey);

        char pattern[] = "/tmp/gg-bench-XXXXXX";
        int fd = ::mkstemp(pattern);
        ::close(fd);
        path = pattern;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encryptedMovie.data()), std::streamsize(encryptedMovie.size()));
        out.write(reinterpret_cast<const char*>(index.data()), std::streamsize(index.size()));
        std::vector<std::uint8_t> trailer;
        appendBigEndian(trailer, std::uint32_t(index.size()));
        trailer.resize(317);
        out.write(reinterpret_cast<const char*>(trailer.data()), std::streamsize(trailer.size()));
        out.close();
        // Warm the page cache.
        auto file = platform::FileHandle::fileHandleForReadingAtPath(path);
        benchmark::DoNotOptimize(file->readDataToEndOfFile().size());
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_StreamServiceFromDisk(benchmark::State& state)
{
    Fixture& f = fixture();
    NullLog log;
    platform::Services installed;
    installed.log = &log;
    platform::ScopedServices scope(installed);
    content::ContentStore store;
    std::memcpy(store.key1, kKey, 16);
    std::memcpy(store.iv1, kIV, 16);
    content::loadContainerIndex(f.path, store.key1, store.headerData, store.headerSz);
    content::MovieStreamService service(store.fields(), [&] { return std::optional<std::string>(f.path); }, nullptr);
    auto url = platform::URL::URLWithString("file:///course/data/wrapper/swf/Menu.swf");
    for (auto _ : state) {
        CountingStream stream(*url);
        service.loadStream(stream);
        if (stream.received != kMovieLength)
            state.SkipWithError("the service did not answer the whole movie");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kMovieLength));
}

void BM_CryptoPPInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<std::uint8_t> plain(kMovieLength);
    for (auto _ : state) {
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption mode(kKey, 16, kIV);
        mode.ProcessData(plain.data(), f.encryptedMovie.data(), kMovieLength);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kMovieLength));
}

void BM_OpenSSLInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<std::uint8_t> plain(kMovieLength + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int length = 0;
        EVP_DecryptInit_ex(context, EVP_aes_128_cfb128(), nullptr, kKey, kIV);
        EVP_DecryptUpdate(context, plain.data(), &length, f.encryptedMovie.data(), int(kMovieLength));
        benchmark::DoNotOptimize(plain.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kMovieLength));
}

// Both in turn within each iteration, so that load from elsewhere on the
// machine falls on both alike; the counter is the throughput ratio.
void BM_ServiceOverCryptoPPPaired(benchmark::State& state)
{
    Fixture& f = fixture();
    NullLog log;
    platform::Services installed;
    installed.log = &log;
    platform::ScopedServices scope(installed);
    content::ContentStore store;
    std::memcpy(store.key1, kKey, 16);
    std::memcpy(store.iv1, kIV, 16);
    content::loadContainerIndex(f.path, store.key1, store.headerData, store.headerSz);
    content::MovieStreamService service(store.fields(), [&] { return std::optional<std::string>(f.path); }, nullptr);
    auto url = platform::URL::URLWithString("file:///course/data/wrapper/swf/Menu.swf");
    std::vector<std::uint8_t> plain(kMovieLength);
    double serviceSeconds = 0;
    double cryptoppSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CountingStream stream(*url);
        service.loadStream(stream);
        auto t1 = std::chrono::steady_clock::now();
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption mode(kKey, 16, kIV);
        mode.ProcessData(plain.data(), f.encryptedMovie.data(), kMovieLength);
        benchmark::DoNotOptimize(plain.data());
        auto t2 = std::chrono::steady_clock::now();
        serviceSeconds += std::chrono::duration<double>(t1 - t0).count();
        cryptoppSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["service_over_cryptopp"] = cryptoppSeconds / serviceSeconds;
}

// Key building, CRC and the index scan for one request; the full index of
// 337 entries with the movie's entry at the given position.
void BM_KeyAndLookup(benchmark::State& state)
{
    const std::size_t position = std::size_t(state.range(0));
    content::ContentStore store;
    CCRC32& crc = store.MyCRC32;
    for (std::size_t i = 0; i < 337; ++i) {
        const std::string key = "DATA/WRAPPER/SWF/MOVIE" + std::to_string(i) + ".SWF";
        std::uint32_t value = i == position ? crc.FullCRC(reinterpret_cast<const unsigned char*>(kMovieKey), std::uint32_t(std::strlen(kMovieKey)))
                                            : crc.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size()));
        std::uint8_t* entry = store.headerData + 12 * i;
        content::writeBigEndian32(value, entry);
        content::writeBigEndian32(std::uint32_t(i * 1000), entry + 4);
        content::writeBigEndian32(std::uint32_t(i * 1000 + 999), entry + 8);
    }
    store.headerSz = 337 * 12;
    auto url = platform::URL::URLWithString("file:///Users/child/Course/data/wrapper/swf/Menu.swf");
    for (auto _ : state) {
        const std::string key = content::entryKeyForURL(*url);
        const std::uint32_t value = crc.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size()));
        bool found = content::lookUpIndexEntry(store.headerData, store.headerSz, value, store.startOffset, store.endOffset);
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_StreamServiceFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CryptoPPInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OpenSSLInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ServiceOverCryptoPPPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_KeyAndLookup)->Arg(0)->Arg(168)->Arg(336);

// Prints the throughput ratios after the usual table.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_rates[run.run_name.function_name] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        auto rate = [&](const char* name) {
            auto found = m_rates.find(name);
            return found == m_rates.end() ? 0.0 : found->second;
        };
        const double service = rate("BM_StreamServiceFromDisk");
        const double cryptopp = rate("BM_CryptoPPInMemory");
        const double openssl = rate("BM_OpenSSLInMemory");
        if (service > 0 && cryptopp > 0)
            std::printf("stream service / Crypto++ in memory: %.3f (target >= 0.9)\n", service / cryptopp);
        if (service > 0 && openssl > 0)
            std::printf("stream service / OpenSSL in memory:  %.3f\n", service / openssl);
        if (cryptopp > 0 && openssl > 0)
            std::printf("Crypto++ / OpenSSL in memory:        %.3f\n", cryptopp / openssl);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
