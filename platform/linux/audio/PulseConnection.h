#pragma once
// One connection to the PulseAudio server with its own event thread. The
// capture and the sound player run their streams on it; their callbacks run
// on that thread, and everything that touches a stream from another thread
// holds the lock.

#include "platform/Result.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform::linux_services {
class MainLoopWait;
}

namespace platform::linux_audio {

class PulseConnection {
public:
    // Fails when the server cannot be reached. The server knows the client
    // by the application's name, id and icon.
    static Result<std::unique_ptr<PulseConnection>> connect();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_context* context() const { return m_context; }
    pa_threaded_mainloop* mainloop() const { return m_mainloop; }

    void lock() { pa_threaded_mainloop_lock(m_mainloop); }
    void unlock() { pa_threaded_mainloop_unlock(m_mainloop); }
    // Called with the lock held: returns once a callback signals. The lock
    // is let go meanwhile and the calling thread's main loop (the window's)
    // keeps turning, so a slow server holds no window. A server that stopped
    // (or hangs) would hold the caller for good: after kAnswerSeconds
    // without a signal this gives up, and from then on the connection counts
    // as broken. False when it gave up.
    bool wait();
    // From the connection's thread (its callbacks), with the lock held.
    void signal();
    static constexpr unsigned kAnswerSeconds = 3;

    // Waits, with the lock held, for OPERATION to finish, then releases it.
    // False when the connection broke on the way; the operation is then
    // cancelled, so its callback never runs.
    bool await(pa_operation* operation);

    bool isGood() const { return m_answering.load() && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)); }

    class Lock {
    public:
        explicit Lock(PulseConnection& connection) : m_connection(connection) { m_connection.lock(); }
        ~Lock() { m_connection.unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        PulseConnection& m_connection;
    };

private:
    PulseConnection() = default;
    static void contextStateChanged(pa_context*, void* self);

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<bool> m_answering {true};
    // The waits under way (more than one when the main loop that one of
    // them turns asks the server again); used with the lock held.
    std::vector<std::shared_ptr<linux_services::MainLoopWait>> m_waits;
};

} // namespace platform::linux_audio
