// A sound server that stops answering (stopped with SIGSTOP) holds a
// recording's start, or a playback, a few seconds at most: the start fails
// with the recorder's status line, and once the server answers again
// recording works. The main loop (the window's) keeps turning meanwhile.

#include "AudioCheck.h"
#include "PulseTestServer.h"
#include "RecordingSession.h"

#include "platform/linux/audio/PulseSoundSystem.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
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

// What the calling thread's main loop did while WORK ran: how often a 20 ms
// timer was dispatched, and the longest stretch without one.
struct LoopTurns {
    int ticks = 0;
    Clock::duration longest {};
};

template<typename Work>
LoopTurns loopTurnsWhile(Work work)
{
    struct Record {
        LoopTurns turns;
        Clock::time_point last = Clock::now();
    } record;
    auto tick = [](gpointer data) -> gboolean {
        auto& r = *static_cast<Record*>(data);
        const Clock::time_point now = Clock::now();
        r.turns.longest = std::max(r.turns.longest, now - r.last);
        r.last = now;
        ++r.turns.ticks;
        return G_SOURCE_CONTINUE;
    };
    const guint timer = g_timeout_add(20, tick, &record);
    work();
    g_source_remove(timer);
    record.turns.longest = std::max(record.turns.longest, Clock::now() - record.last);
    return record.turns;
}

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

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
        long status = 0;
        const LoopTurns starting = loopTurnsWhile([&] { status = session.delegate().StartRecording(); });
        const Clock::duration held = Clock::now() - start;
        const std::string lines = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, long(platform::fourCharCode("stop")));
        EXPECT_EQ(lines, "failed to get default input device\nRecording stoped.\n");
        EXPECT_EQ(session.delegate().gIsRecording, 0);
        // libpulse alone would wait about 30 s.
        EXPECT_LT(held, std::chrono::seconds(10));
        // Playing the recording made before waits on the server no longer.
        EXPECT_GT(starting.ticks, 0) << "the main loop stood still while the server was asked";
        const Clock::time_point playing = Clock::now();
        const LoopTurns played = loopTurnsWhile([&] {
            session.delegate().PlayRecording();
            session.delegate().StopPlayRecording();
        });
        EXPECT_LT(Clock::now() - playing, std::chrono::seconds(10));
        // The figures, for the record: how long the window went unanswered.
        std::printf("[ figures  ] start held %.0f ms, main loop turned %d times, longest stall %.0f ms; "
                    "play held %.0f ms, longest stall %.0f ms\n",
            milliseconds(held), starting.ticks, milliseconds(starting.longest), milliseconds(Clock::now() - playing),
            milliseconds(played.longest));
    }
    session.recordFor(0.3);
}

TEST(StoppedSoundServer, APlaybackFailsWhileTheMainLoopTurnsAndPlaysOnceTheServerAnswersAgain)
{
    REQUIRE_PULSE_SERVER();
    const pid_t server = serverProcess();
    ASSERT_GT(server, 0);
    const std::string path = testing::TempDir() + "gg-stopped-server-tone.m4a";
    ASSERT_TRUE(audio_check::writeToneM4a(path, 0.5, 1000, 44100, 2));
    platform::linux_audio::PulseSoundSystem sounds;
    auto sound = sounds.soundWithContentsOfFile(path, platform::YES);
    ASSERT_NE(sound, nullptr);
    {
        StoppedServer stopped(server);
        platform::BOOL played = platform::YES;
        const LoopTurns turns = loopTurnsWhile([&] { played = sound->play(); });
        EXPECT_EQ(played, platform::NO);
        EXPECT_GT(turns.ticks, 0) << "the main loop stood still while the server was asked";
        std::printf("[ figures  ] play on a stopped server: main loop turned %d times, longest stall %.0f ms\n",
            turns.ticks, milliseconds(turns.longest));
    }
    EXPECT_EQ(sound->play(), platform::YES) << "the next playback connects anew";
    sound->stop();
    std::remove(path.c_str());
}

} // namespace
