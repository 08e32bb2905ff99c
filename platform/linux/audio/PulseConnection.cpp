/*
 * Runs a PulseAudio context on its own event thread and lets other threads wait for its answers.
 * Callbacks on the event thread call signal, which wakes each wait under way; a woken caller then
 * checks for itself whether what it wanted has happened. The main loop's lock guards the context
 * and the list of waits. One wait that runs out of time marks the connection as broken for good.
 */
#include "platform/linux/audio/PulseConnection.h"

#include "platform/linux/services/MainLoopWait.h"

#include <algorithm>
#include <chrono>

namespace platform::linux_audio {

Result<std::unique_ptr<PulseConnection>> PulseConnection::connect()
{
    // Owned from the start: each early return runs the destructor, which copes with a main loop or
    // context not yet made.
    std::unique_ptr<PulseConnection> connection(new PulseConnection);
    // PulseAudio's reason for the context's last failure.
    auto contextFailure = [&] { return Failure {pa_strerror(pa_context_errno(connection->m_context))}; };
    connection->m_mainloop = pa_threaded_mainloop_new();
    if (!connection->m_mainloop)
        return Failure {"cannot create the PulseAudio main loop"};
    // What the sound settings and the microphone indicator show: the
    // application, whichever of its parts is connected.
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, GG_APP_NAME);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, GG_APP_ID);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, GG_APP_ID);
    connection->m_context
        = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(connection->m_mainloop), GG_APP_NAME, properties);
    pa_proplist_free(properties);
    if (!connection->m_context)
        return Failure {"cannot create the PulseAudio context"};
    pa_context_set_state_callback(connection->m_context, contextStateChanged, connection.get());
    // No autospawn: a missing server is reported, not silently started.
    if (pa_context_connect(connection->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return contextFailure();
    if (pa_threaded_mainloop_start(connection->m_mainloop) < 0)
        return Failure {"cannot start the PulseAudio main loop"};

    // Declared after the connection, so a failing return unlocks before the destructor stops the
    // thread; stopping it with the lock held would deadlock.
    Lock lock(*connection);
    // The state is read before the first wait, as the context may have become ready before the
    // lock was taken. The steps on the way to ready signal too, hence the loop.
    for (;;) {
        pa_context_state_t state = pa_context_get_state(connection->m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state))
            return contextFailure();
        if (!connection->wait())
            return Failure {pa_strerror(PA_ERR_TIMEOUT)};
    }
    return connection;
}

// With the thread stopped no callback can run and no lock is needed. The state callback goes
// before the disconnect, which would otherwise call it on an object being destroyed.
PulseConnection::~PulseConnection()
{
    if (m_mainloop)
        pa_threaded_mainloop_stop(m_mainloop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_mainloop)
        pa_threaded_mainloop_free(m_mainloop);
}

bool PulseConnection::wait()
{
    // After one timeout later waits fail at once instead of costing three seconds each.
    if (!m_answering)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerSeconds);
    auto waiting = std::make_shared<linux_services::MainLoopWait>();
    // Listed before the lock is let go, so that a signal coming right after the unlock finds this
    // wait.
    m_waits.push_back(waiting);
    unlock();
    const bool answered = waiting->turnUntilFinished(deadline);
    lock();
    std::erase(m_waits, waiting);
    if (!answered)
        m_answering = false;
    // Not just this wait's own outcome: a wait nested in it may have given up meanwhile.
    return m_answering;
}

void PulseConnection::signal()
{
    pa_threaded_mainloop_signal(m_mainloop, 0);
    for (const auto& waiting : m_waits)
        waiting->finish();
}

bool PulseConnection::await(pa_operation* operation)
{
    if (!operation)
        return false;
    // The result of wait can be ignored, because a timeout also makes isGood false and ends the
    // loop.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && isGood())
        wait();
    bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

void PulseConnection::contextStateChanged(pa_context*, void* self) { static_cast<PulseConnection*>(self)->signal(); }

} // namespace platform::linux_audio
