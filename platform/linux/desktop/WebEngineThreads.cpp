/*
 * Picks a thread count from the processors this process may run on and puts it in the environment,
 * where processes started later inherit it.
 */
#include "platform/linux/desktop/WebEngineThreads.h"

#include <glib.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace platform::linux_desktop {

namespace {

constexpr std::size_t kFewestWasmCompilerThreads = 2;
constexpr std::size_t kMostWasmCompilerThreads = 4;

// The processors of the process's affinity mask (GLib's count and the
// standard library's are the machine's).
std::size_t processorsThisProcessMayUse()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // The call can fail where the machine has more processors than cpu_set_t holds; the count of
    // online ones then stands in.
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0)
        return std::size_t(CPU_COUNT(&mask));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? std::size_t(online) : 1;
}

} // namespace

std::size_t wasmCompilerThreadsFor(std::size_t usableProcessors)
{
    // 1 processor gives 2 threads, 3 give 3, 15 give 4.
    return std::clamp(usableProcessors, kFewestWasmCompilerThreads, kMostWasmCompilerThreads);
}

bool sizeWasmCompilerThreads()
{
    // A variable set to an empty string counts as set too.
    if (g_getenv(kWasmCompilerThreadsVariable))
        return false;
    const std::string threads = std::to_string(wasmCompilerThreadsFor(processorsThisProcessMayUse()));
    g_setenv(kWasmCompilerThreadsVariable, threads.c_str(), TRUE);
    return true;
}

} // namespace platform::linux_desktop
