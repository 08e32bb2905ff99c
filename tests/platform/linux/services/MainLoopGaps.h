#pragma once
// How long the calling thread's main loop (a window's) went without answering.

#include <glib.h>

#include <algorithm>
#include <chrono>

namespace content_test {

// The longest time the calling thread's main loop went without dispatching
// a 20 ms timer while `work` ran: how long a window would not have answered.
template<typename Work>
std::chrono::steady_clock::duration longestUnansweredWhile(Work work)
{
    struct Ticks {
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration longest {};
    } ticks;
    auto tick = [](gpointer data) -> gboolean {
        auto& t = *static_cast<Ticks*>(data);
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        t.longest = std::max(t.longest, now - t.last);
        t.last = now;
        return G_SOURCE_CONTINUE;
    };
    const guint timer = g_timeout_add(20, tick, &ticks);
    work();
    g_source_remove(timer);
    ticks.longest = std::max(ticks.longest, std::chrono::steady_clock::now() - ticks.last);
    return ticks.longest;
}

} // namespace content_test
