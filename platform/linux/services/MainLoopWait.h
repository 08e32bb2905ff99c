#pragma once

#include <atomic>
#include <chrono>

typedef struct _GMainContext GMainContext;

namespace platform::linux_services {

// Work done on another thread, awaited by turning the waiting thread's main
// loop so the window keeps drawing, answering and closing meanwhile. Shared
// by the two threads (the worker may outlive a wait that gave up).
class MainLoopWait {
public:
    MainLoopWait();
    ~MainLoopWait();
    MainLoopWait(const MainLoopWait&) = delete;
    MainLoopWait& operator=(const MainLoopWait&) = delete;

    // From the worker, once its results are in place.
    void finish();

    // From the thread that created the wait: true when the work finished
    // before the deadline.
    bool turnUntilFinished(std::chrono::steady_clock::time_point deadline);

private:
    GMainContext* m_context;
    bool m_owned;
    std::atomic<bool> m_finished {false};
};

} // namespace platform::linux_services
