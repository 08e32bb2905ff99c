#include "platform/linux/services/MainLoopWait.h"

#include <glib.h>

namespace platform::linux_services {

namespace {

gboolean stopWaiting(gpointer reached)
{
    *static_cast<bool*>(reached) = true;
    return G_SOURCE_REMOVE;
}

} // namespace

MainLoopWait::MainLoopWait()
    : m_context(g_main_context_ref_thread_default())
    , m_owned(g_main_context_acquire(m_context))
{
    // A thread whose loop another thread runs has no window to keep turning:
    // it waits in a loop of its own.
    if (!m_owned) {
        g_main_context_unref(m_context);
        m_context = g_main_context_new();
    }
}

MainLoopWait::~MainLoopWait() { g_main_context_unref(m_context); }

void MainLoopWait::finish()
{
    m_finished.store(true, std::memory_order_release);
    // The flag is set first, so the iteration that this wakes finds it.
    g_main_context_wakeup(m_context);
}

bool MainLoopWait::turnUntilFinished(std::chrono::steady_clock::time_point deadline)
{
    // Rounded up so that the timer does not fire before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    bool reached = false;
    GSource* timer = g_timeout_source_new(guint(left.count() > 0 ? left.count() : 0));
    g_source_set_callback(timer, stopWaiting, &reached, nullptr);
    g_source_attach(timer, m_context);
    while (!m_finished.load(std::memory_order_acquire) && !reached)
        g_main_context_iteration(m_context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    // Released here because only the owning thread may do so, and the destructor may run on the
    // worker.
    if (m_owned) {
        g_main_context_release(m_context);
        m_owned = false;
    }
    return m_finished.load(std::memory_order_acquire);
}

} // namespace platform::linux_services
