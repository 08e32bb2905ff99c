// A sound server that stops answering (stopped with SIGSTOP) holds a
// recording's start, or a playback, a few seconds at most: the start fails
// with the recorder's status line, and once the server answers again
// recording works.

#include "PulseTestServer.h"
#include "RecordingSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The private server's process, from the PID file that
// scripts/pulse-test-daemon.sh keeps beside its socket.
pid_t serverProcess()
{
    std::string socket = std::getenv("PULSE_SERVER");
    socket.erase(0, socket.find(':') + 1);
    std::ifstream file(socket.substr(0, socket.rfind('/')) + "/pulseaudio.pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
}

class StoppedServer {
public:
    explicit StoppedServer(pid_t pid) : m_pid(pid) { ::kill(m_pid, SIGSTOP); }
    ~StoppedServer() { ::kill(m_pid, SIGCONT); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;

private:
    pid_t m_pid;
};

TEST(StoppedSoundServer, RecordingFailsWithinSecondsAndWorksOnceTheServerAnswersAgain)
{
    REQUIRE_PULSE_SERVER();
    const pid_t server = serverProcess();
    ASSERT_GT(server, 0);
    RecordingSession session;
    session.recordFor(0.3); // the connection to the server is made

    for (int attempt = 0; attempt < 2; ++attempt) { // once on the old connection, once on a new one
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        StoppedServer stopped(server);
        testing::internal::CaptureStderr();
        const Clock::time_point start = Clock::now();
        const long status = session.delegate().StartRecording();
        const Clock::duration held = Clock::now() - start;
        const std::string lines = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, long(platform::fourCharCode("stop")));
        EXPECT_EQ(lines, "failed to get default input device\nRecording stoped.\n");
        EXPECT_EQ(session.delegate().gIsRecording, 0);
        // libpulse alone would wait about 30 s.
        EXPECT_LT(held, std::chrono::seconds(10));
        // Playing the recording made before waits on the server no longer.
        const Clock::time_point playing = Clock::now();
        session.delegate().PlayRecording();
        session.delegate().StopPlayRecording();
        EXPECT_LT(Clock::now() - playing, std::chrono::seconds(10));
    }
    session.recordFor(0.3);
}

} // namespace
