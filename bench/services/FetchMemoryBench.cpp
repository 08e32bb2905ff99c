// The UI process's memory while web fetches run at once, each turning the
// main loop while the next one is asked for (as the Flash view answers
// requests in between): gzip bombs and big chunked bodies from a loopback
// server. Side by side in one run: the loader as it is (all fetches bounded
// together) and one whose total is unbounded (each fetch bounded alone).
// Prints the resident memory before, at the peak and after, in MB.

#include "platform/linux/services/SoupURLLoader.h"
#include "tests/platform/linux/services/LoopbackServer.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using platform::linux_desktop::FetchLimits;
using platform::linux_desktop::SoupURLLoader;

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// The highest resident memory while it runs, sampled every millisecond.
class PeakSampler {
public:
    PeakSampler()
        : m_thread([this] {
            while (!m_stop) {
                const double now = residentMB();
                double seen = m_peak.load();
                while (now > seen && !m_peak.compare_exchange_weak(seen, now)) { }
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

private:
    std::atomic<bool> m_stop {false};
    std::atomic<double> m_peak {0};
    std::thread m_thread;
};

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
    std::printf("%-34s %-10s %3d/%-3d %9.0f %9.0f %9.0f\n", scenario,
        total == std::numeric_limits<std::size_t>::max() ? "none" : "256 MiB", chain.fetched, count, before, peak,
        after);
    std::fflush(stdout);
}

void run()
{
    content_test::LoopbackServer server;
    server.release(); // "/hold/N" bodies end at once
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    const std::size_t unbounded = std::numeric_limits<std::size_t>::max();
    const std::size_t bounded = FetchLimits {}.totalContentLength;
    std::printf("%-34s %-10s %7s %9s %9s %9s\n", "fetches at once", "total", "fetched", "RSS MB", "peak MB",
        "after MB");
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
