// Many playbacks in a row on a real PulseAudio server, started, stopped,
// replaced, dropped and replayed after their end, while another client
// writes to the server: every one of them must leave the player as it was,
// so the sound played last is still heard.

#include "AudioCheck.h"
#include "PulseTestServer.h"
#include "RecordingSession.h"

#include "platform/linux/audio/PulseSoundSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
constexpr double kTone = 1000;
constexpr int kRate = 44100;
constexpr int kRounds = 30;

// Waits for the end of a short sound; the bound only keeps a broken player
// from hanging the test.
bool endsWithin(const platform::Sound& sound, std::chrono::seconds bound)
{
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (sound.isPlaying() == platform::YES) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void expectToneHeard(const char* what)
{
    auto heard = audio_check::analyse(pulse_test::record("out.monitor", 0.4), kRate, kTone);
    EXPECT_GT(heard.levelDb, -40) << what;
    EXPECT_NEAR(heard.frequency, kTone, 5) << what;
    EXPECT_GT(heard.purity, 0.9) << what;
}

class PlaybackChurnOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PULSE_SERVER();
        ASSERT_TRUE(audio_check::writeToneM4a(shortTone, 0.12, kTone, kRate, 2));
        ASSERT_TRUE(audio_check::writeToneM4a(longTone, 1.5, kTone, kRate, 2));
    }
    const test_support::TempFolder folder {"gg-churn"};
    const std::string shortTone = (folder / "short").string();
    const std::string longTone = (folder / "long").string();
};

// Each round goes through every way a playback ends or is let go of.
TEST_F(PlaybackChurnOnServer, SoundsPlayStopReplaceAndReplayManyTimes)
{
    pulse_test::ToneFeeder writer("feed", 440, 0.3f);
    ASSERT_TRUE(writer.started());
    platform::linux_audio::PulseSoundSystem sounds;
    auto held = sounds.soundWithContentsOfFile(shortTone, platform::YES);
    ASSERT_NE(held, nullptr);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Played to its end, then played again from its beginning.
        ASSERT_EQ(held->play(), platform::YES);
        ASSERT_TRUE(endsWithin(*held, 10s));
        EXPECT_EQ(held->stop(), platform::NO) << "an ended sound is not playing";
        ASSERT_EQ(held->play(), platform::YES) << "a sound plays again after its end";

        // Stopped at once, before the server asked for anything.
        auto stopped = sounds.soundWithContentsOfFile(longTone, platform::YES);
        ASSERT_NE(stopped, nullptr);
        ASSERT_EQ(stopped->play(), platform::YES);
        EXPECT_EQ(stopped->stop(), platform::YES);
        EXPECT_EQ(stopped->play(), platform::YES) << "a stopped sound plays again";

        // Dropped while it plays: it goes on without its owner.
        auto dropped = sounds.soundWithContentsOfFile(shortTone, platform::YES);
        ASSERT_NE(dropped, nullptr);
        ASSERT_EQ(dropped->play(), platform::YES);
        dropped.reset();

        // Stopped while the server drains its end.
        ASSERT_TRUE(endsWithin(*held, 10s));
        ASSERT_EQ(held->play(), platform::YES);
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 7 * 20));
        held->stop();
        stopped->stop();
    }

    auto last = sounds.soundWithContentsOfFile(longTone, platform::YES);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->play(), platform::YES);
    std::this_thread::sleep_for(300ms);
    expectToneHeard("the player no longer plays after the churn");
    EXPECT_EQ(last->stop(), platform::YES);
}

// The course's own buttons: each play replaces the sound of the one before,
// which plays on to its end, whether it already ended, still plays or was
// stopped.
TEST_F(PlaybackChurnOnServer, RecordingPlayedAndStoppedManyTimesThroughTheController)
{
    pulse_test::ToneFeeder writer("feed", 440, 0.3f);
    ASSERT_TRUE(writer.started());
    RecordingSession session;
    auto& delegate = session.delegate();
    std::filesystem::copy_file(shortTone, session.recordingPath());

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NE(delegate.PlayRecording(), 0);
        switch (round % 4) {
        case 0: // replaced while it plays
            break;
        case 1: // stopped, then replaced
            delegate.StopPlayRecording();
            break;
        case 2: // replaced after its end
            ASSERT_TRUE(endsWithin(*delegate.sound, 10s));
            EXPECT_EQ(delegate.StopPlayRecording(), 0);
            break;
        case 3: // replaced while the server drains its end
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 9 * 15));
            break;
        }
    }

    std::filesystem::remove(session.recordingPath());
    std::filesystem::copy_file(longTone, session.recordingPath());
    ASSERT_NE(delegate.PlayRecording(), 0);
    std::this_thread::sleep_for(300ms);
    expectToneHeard("the recording no longer plays after the churn");
    EXPECT_NE(delegate.StopPlayRecording(), 0);
}

} // namespace
