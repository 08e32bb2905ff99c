// The UI process's memory while loads run at once, each turning the main
// loop while the next one is asked for (as the Flash view answers requests
// in between). Web fetches: gzip bombs and big chunked bodies from a
// loopback server, side by side the loader as it is (all fetches bounded
// together) and one whose total is unbounded (each fetch bounded alone).
// file: loads of a 100 MiB file beside the movie, streamed into the player's
// stream as the view does, and read whole first as the loader did before.
// The player's own files: its module (some 14 MB), opened for the engine
// as the view answers a request, and read whole first as before. Each
// response is read as the web engine reads it, 64 KiB at a time from the
// main loop. Prints the resident memory before, at the peak and after, in
// MB, and the most that the total counted.

#include "platform/linux/flashview/ChunkInputStream.h"
#include "platform/linux/flashview/ChunkQueue.h"
#include "platform/linux/flashview/PlayerFileStream.h"
#include "platform/linux/flashview/StreamingPluginStream.h"
#include "platform/linux/services/SoupURLLoader.h"
#include "tests/platform/linux/services/LoopbackServer.h"

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::linux_flashview::ChunkQueue;
using platform::linux_flashview::StreamingPluginStream;
using platform::linux_services::FetchBudget;
using platform::linux_services::FetchLimits;
using platform::linux_services::SoupURLLoader;

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void raise(std::atomic<double>& peak, double now)
{
    double seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
}

// The highest resident memory while it runs (and the most BUDGET counted),
// sampled every millisecond.
class PeakSampler {
public:
    explicit PeakSampler(std::shared_ptr<FetchBudget> budget = nullptr)
        : m_budget(std::move(budget))
        , m_thread([this] {
            while (!m_stop) {
                raise(m_peak, residentMB());
                if (m_budget)
                    raise(m_counted, double(m_budget->held()) / 1e6);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    double stop()
    {
        m_stop = true;
        m_thread.join();
        return m_peak;
    }
    double counted() const { return m_counted; }

private:
    std::shared_ptr<FetchBudget> m_budget;
    std::atomic<bool> m_stop {false};
    std::atomic<double> m_peak {0};
    std::atomic<double> m_counted {0};
    std::thread m_thread;
};

// One response read as the web engine reads it: 64 KiB asynchronous reads
// from the main loop, each handed on and dropped, to the end.
class EngineReader {
public:
    explicit EngineReader(GInputStream* stream) : m_stream(G_INPUT_STREAM(g_object_ref(stream))) { next(); }
    ~EngineReader() { g_object_unref(m_stream); }
    EngineReader(const EngineReader&) = delete;
    EngineReader& operator=(const EngineReader&) = delete;

    bool ended() const { return m_ended; }
    std::uint64_t received() const { return m_received; }

private:
    void next()
    {
        g_input_stream_read_async(m_stream, m_buffer.data(), m_buffer.size(), G_PRIORITY_DEFAULT, nullptr, done, this);
    }
    static void done(GObject*, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<EngineReader*>(data);
        const gssize read = g_input_stream_read_finish(self->m_stream, result, nullptr);
        if (read <= 0) {
            self->m_ended = true;
            return;
        }
        self->m_received += std::uint64_t(read);
        self->next();
    }

    GInputStream* m_stream;
    std::vector<std::uint8_t> m_buffer = std::vector<std::uint8_t>(65536);
    std::uint64_t m_received = 0;
    bool m_ended = false;
};

using Readers = std::vector<std::unique_ptr<EngineReader>>;

void readToTheirEnds(const Readers& readers)
{
    auto allEnded = [&] {
        return std::all_of(readers.begin(), readers.end(), [](const auto& reader) { return reader->ended(); });
    };
    while (!allEnded())
        g_main_context_iteration(nullptr, TRUE);
}

void printRow(const char* scenario, const char* way, int fetched, int count, double before, double peak, double after,
    double counted)
{
    std::printf("%-34s %-10s %3d/%-3d %9.0f %9.0f %9.0f %10.0f\n", scenario, way, fetched, count, before, peak, after,
        counted);
    std::fflush(stdout);
}

struct Chain {
    SoupURLLoader* loader;
    std::string url;
    int left;
    int fetched = 0;
};

// Fetches the chain's URL, the next fetch asked for from the main loop while
// this one waits, so that all of them run at once.
void fetchInChain(Chain& chain)
{
    if (--chain.left > 0)
        g_timeout_add(
            2,
            [](gpointer data) -> gboolean {
                fetchInChain(*static_cast<Chain*>(data));
                return G_SOURCE_REMOVE;
            },
            &chain);
    if (auto content = chain.loader->dataWithContentsOfURL(*platform::URL::URLWithString(chain.url)))
        ++chain.fetched;
}

void measure(const char* scenario, const std::string& url, int count, std::size_t total)
{
    SoupURLLoader loader(FetchLimits {.totalContentLength = total});
    const double before = residentMB();
    PeakSampler sampler;
    Chain chain {&loader, url, count};
    fetchInChain(chain);
    // The chain's last timers, if any fetch failed before the next began.
    while (g_main_context_iteration(nullptr, FALSE)) { }
    const double peak = sampler.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the workers' last frees
    const double after = residentMB();
    printRow(scenario, total == std::numeric_limits<std::size_t>::max() ? "none" : "256 MiB", chain.fetched, count,
        before, peak, after, 0);
}

// file: loads, each answered as the view answers a request: a stream whose
// queue the engine reads, filled by the loader while the next is asked for.
struct FileLoads {
    SoupURLLoader& loader;
    std::shared_ptr<FetchBudget> budget;
    platform::URL url;
    bool whole; // read whole first, as the loader did before
    int left;
    Readers readers;
    int fetched = 0;
};

void loadInChain(FileLoads& loads)
{
    if (--loads.left > 0)
        g_timeout_add(
            2,
            [](gpointer data) -> gboolean {
                loadInChain(*static_cast<FileLoads*>(data));
                return G_SOURCE_REMOVE;
            },
            &loads);
    ChunkQueue::Reference queue(ChunkQueue::create(ChunkQueue::kDefaultCapacity, loads.budget));
    auto answer = [&](const platform::URLResponse&) {
        GInputStream* body = platform::linux_flashview::chunkInputStreamNew(*queue);
        loads.readers.push_back(std::make_unique<EngineReader>(body));
        g_object_unref(body);
    };
    StreamingPluginStream stream(loads.url, *queue, answer,
        [](ChunkQueue& full) { platform::linux_flashview::turnMainLoopUntilRoom(full); });
    const bool started = loads.whole ? loads.loader.platform::URLLoader::streamContentsOfURL(loads.url, stream)
                                     : loads.loader.streamContentsOfURL(loads.url, stream);
    stream.delegateReturned();
    if (started && stream.isFinished())
        ++loads.fetched;
}

void measureFileLoads(const std::string& path, int count, bool whole)
{
    auto budget = std::make_shared<FetchBudget>(FetchBudget::kUITotal);
    SoupURLLoader loader({}, budget);
    const double before = residentMB();
    PeakSampler sampler(budget);
    FileLoads loads {loader, budget, platform::URL::fileURLWithPath(path), whole, count, {}};
    loadInChain(loads);
    while (loads.readers.size() < std::size_t(count) && g_main_context_iteration(nullptr, FALSE)) { }
    readToTheirEnds(loads.readers);
    const double peak = sampler.stop();
    loads.readers.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    printRow("file: loads of 100 MiB", whole ? "read whole" : "streamed", loads.fetched, count, before, peak,
        residentMB(), sampler.counted());
}

// The player's module, opened for each request as the view answers it, or
// read whole first as before; all read at once.
void measurePlayerFiles(const std::string& folder, const std::string& path, int count, bool whole)
{
    const double before = residentMB();
    PeakSampler sampler;
    Readers readers;
    int opened = 0;
    for (int i = 0; i < count; ++i) {
        if (whole) {
            gchar* contents = nullptr;
            gsize length = 0;
            if (!g_file_get_contents((folder + "/" + path).c_str(), &contents, &length, nullptr))
                continue;
            GBytes* bytes = g_bytes_new_take(contents, length);
            GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
            g_bytes_unref(bytes);
            readers.push_back(std::make_unique<EngineReader>(stream));
            g_object_unref(stream);
        } else {
            auto file = platform::linux_flashview::openPlayerFileStream(folder, path);
            if (!file)
                continue;
            readers.push_back(std::make_unique<EngineReader>(file->stream.get()));
        }
        ++opened;
    }
    readToTheirEnds(readers);
    const double peak = sampler.stop();
    readers.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    printRow("the player's module (player files)", whole ? "read whole" : "streamed", opened, count, before, peak,
        residentMB(), 0);
}

// The biggest WebAssembly file of the player's folder: its module.
std::string playerModule(const std::string& folder)
{
    std::string module;
    std::uintmax_t most = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/ruffle", error))
        if (entry.path().extension() == ".wasm" && entry.file_size() > most) {
            most = entry.file_size();
            module = "ruffle/" + entry.path().filename().string();
        }
    return module;
}

void run()
{
    content_test::LoopbackServer server;
    server.release(); // "/hold/N" bodies end at once
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    const std::size_t unbounded = std::numeric_limits<std::size_t>::max();
    const std::size_t bounded = FetchLimits {}.totalContentLength;
    std::printf("%-34s %-10s %7s %9s %9s %9s %10s\n", "loads at once", "total/way", "fetched", "RSS MB", "peak MB",
        "after MB", "counted MB");
    struct Scenario {
        const char* name;
        std::string url;
        int count;
    };
    const Scenario scenarios[] = {
        {"1 gzip bomb (1 GiB unpacked)", server.url("/gzip/" + std::to_string(1024 * kMiB)), 1},
        {"8 gzip bombs (1 GiB unpacked each)", server.url("/gzip/" + std::to_string(1024 * kMiB)), 8},
        {"6 chunked bodies of 200 MiB", server.url("/chunked/" + std::to_string(200 * kMiB)), 6},
        {"4 bodies of 64 MiB", server.url("/hold/" + std::to_string(64 * kMiB)), 4},
    };
    for (const Scenario& s : scenarios) {
        measure(s.name, s.url, s.count, bounded);
        measure(s.name, s.url, s.count, unbounded);
    }

    // Sparse: the reads cost no disk, and the page cache is not the process's.
    const std::string file = std::filesystem::temp_directory_path() / ("gg-fetch-bench-" + std::to_string(::getpid()));
    std::ofstream(file).close();
    std::filesystem::resize_file(file, 100 * kMiB);
    for (int count : {1, 8, 50}) {
        measureFileLoads(file, count, false);
        // 50 whole reads would take 5 GB of a shared machine.
        if (count < 50)
            measureFileLoads(file, count, true);
    }
    std::filesystem::remove(file);

    const std::string module = playerModule(GG_BENCH_PLAYER_DIR);
    if (module.empty()) {
        std::printf("(no player module in %s)\n", GG_BENCH_PLAYER_DIR);
        return;
    }
    for (int count : {1, 8, 50}) {
        measurePlayerFiles(GG_BENCH_PLAYER_DIR, module, count, false);
        measurePlayerFiles(GG_BENCH_PLAYER_DIR, module, count, true);
    }
}

} // namespace

int main()
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    try {
        run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fetch_memory_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
