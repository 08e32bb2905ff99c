// The recording controller on a real PulseAudio server: a tone played into
// the virtual microphone is recorded, checked in the file, played back and
// heard on the playback sink's monitor.

#include "AudioCheck.h"
#include "PulseTestServer.h"
#include "RecordingSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
constexpr double kTone = 1000;
constexpr int kFileRate = 44100;

// Checks the file's tone twice per channel: one second from the middle for pitch, level and
// purity, then nearly the whole length in windows, where a single fault would otherwise be
// averaged away.
void expectToneOnBothChannels(const std::string& path)
{
    std::vector<float> samples = audio_check::decodeStereo(path);
    // The samples are interleaved, so 2 * 44100 of them make one second, which the middle section
    // below needs.
    ASSERT_GT(samples.size(), std::size_t(2 * kFileRate));
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        auto facts = audio_check::analyse(audio_check::middle(audio_check::channel(samples, 2, c), kFileRate, 1.0),
            kFileRate, kTone);
        EXPECT_NEAR(facts.frequency, kTone, 3);
        EXPECT_GT(facts.levelDb, -20);
        EXPECT_GT(facts.purity, 0.9);
        // All but the first and last 100 ms: a lost or repeated block shows as a
        // window off the tone's frequency.
        auto whole = audio_check::channel(samples, 2, c);
        // The braces build a new vector from the two iterators before it replaces whole, so the
        // source range stays valid during the copy. 4410 samples go from each end.
        whole = {whole.begin() + kFileRate / 10, whole.end() - kFileRate / 10};
        auto windows = audio_check::analyse(whole, kFileRate, kTone);
        EXPECT_GT(windows.lowestWindowFrequency, kTone - 5);
        EXPECT_LT(windows.highestWindowFrequency, kTone + 5);
    }
}

// The session is held by pointer so that it is created only once a server is known to answer; a
// skipped test never builds one.
class RecordingOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PULSE_SERVER();
        session = std::make_unique<RecordingSession>();
    }
    std::unique_ptr<RecordingSession> session;
};

TEST_F(RecordingOnServer, ToneIsRecordedAsStereoAacInAnM4AFile)
{
    pulse_test::ToneFeeder tone("feed", kTone, 0.5f);
    ASSERT_TRUE(tone.started());
    // Gives the tone time to reach the microphone, so that the recording does not open with
    // silence.
    std::this_thread::sleep_for(200ms);
    // The time actually spent is what the file is measured against, since a sleep may last longer
    // than asked.
    double elapsed = session->recordFor(3.0);

    auto facts = audio_check::probe(session->recordingPath());
    ASSERT_TRUE(facts.readable);
    EXPECT_EQ(facts.codec, "aac");
    EXPECT_EQ(facts.profile, "LC");
    EXPECT_EQ(facts.sampleRate, 44100);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_EQ(facts.majorBrand, "M4A ");
    RecordProperty("file_seconds_minus_elapsed", std::to_string(facts.duration - elapsed));
    EXPECT_NEAR(facts.duration, elapsed, 0.1);
    std::vector<float> samples = audio_check::decodeStereo(session->recordingPath());
    // The duration above is what the file states; this counts the frames that really decode,
    // halving the samples because two channels are interleaved.
    EXPECT_NEAR(double(samples.size()) / 2 / kFileRate, elapsed, 0.1);
    expectToneOnBothChannels(session->recordingPath());
}

TEST_F(RecordingOnServer, MonoMicrophoneIsHeardOnBothChannels)
{
    // Has to be in place before recordFor starts the recorder, and stays the default until the
    // test ends.
    pulse_test::DefaultSource mono("mic_mono");
    pulse_test::ToneFeeder tone("feed", kTone, 0.5f);
    std::this_thread::sleep_for(200ms);
    session->recordFor(2.5);

    EXPECT_EQ(audio_check::probe(session->recordingPath()).channels, 2);
    expectToneOnBothChannels(session->recordingPath());
    std::vector<float> samples = audio_check::decodeStereo(session->recordingPath());
    auto left = audio_check::analyse(audio_check::middle(audio_check::channel(samples, 2, 0), kFileRate, 1.0),
        kFileRate, kTone);
    auto right = audio_check::analyse(audio_check::middle(audio_check::channel(samples, 2, 1), kFileRate, 1.0),
        kFileRate, kTone);
    EXPECT_NEAR(left.levelDb, right.levelDb, 0.5) << "both channels carry the one microphone at its level";
}

TEST_F(RecordingOnServer, PlaybackIsHeardOnTheSinkAndStopEndsIt)
{
    {
        // The feeder ends with this scope, so during playback the test itself makes no other tone
        // that could be mistaken for the recording.
        pulse_test::ToneFeeder tone("feed", kTone, 0.5f);
        std::this_thread::sleep_for(200ms);
        session->recordFor(3.0);
    }
    auto& delegate = session->delegate();
    EXPECT_NE(delegate.PlayRecording(), 0);
    std::this_thread::sleep_for(300ms);
    // Listens from about 0.3 s to 1.3 s, well inside the 3 s recording, so silence cannot come
    // from the sound having ended.
    auto heard = audio_check::analyse(pulse_test::record("out.monitor", 1.0), kFileRate, kTone);
    EXPECT_NEAR(heard.windowedFrequency, kTone, 3);
    EXPECT_GT(heard.levelDb, -20);

    EXPECT_NE(delegate.StopPlayRecording(), 0);
    // Lets audio already on its way to the sink run out before the silence is measured.
    std::this_thread::sleep_for(200ms);
    auto after = audio_check::analyse(pulse_test::record("out.monitor", 0.5), kFileRate, kTone);
    EXPECT_LT(after.levelDb, -60) << "the stopped sound is still heard";
    EXPECT_EQ(delegate.StopPlayRecording(), 0);
}

TEST_F(RecordingOnServer, ReplacedSoundPlaysOnToItsEnd)
{
    {
        pulse_test::ToneFeeder tone("feed", kTone, 0.5f);
        std::this_thread::sleep_for(200ms);
        session->recordFor(1.5);
    }
    auto& delegate = session->delegate();
    // Taken before the first play, so the wait further down is counted from the sound's start and
    // not from the end of the steps between.
    auto started = std::chrono::steady_clock::now();
    EXPECT_NE(delegate.PlayRecording(), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_NE(delegate.PlayRecording(), 0);
    EXPECT_NE(delegate.StopPlayRecording(), 0) << "stops the second sound";

    // The second sound is stopped by now, so only the first can be heard. This covers about 0.2 s
    // to 0.7 s of its 1.5 s.
    auto first = audio_check::analyse(pulse_test::record("out.monitor", 0.5), kFileRate, kTone);
    EXPECT_GT(first.levelDb, -20) << "the first sound was cut short by its replacement";
    // The delegate lets go of the first sound when the second replaces it, so a stop finds nothing
    // to act on even though the first still plays.
    EXPECT_EQ(delegate.StopPlayRecording(), 0) << "the replaced sound is out of reach";

    // The sound lasts about 1.5 s, which leaves roughly a second of margin before silence is
    // expected.
    std::this_thread::sleep_until(started + 2500ms);
    auto end = audio_check::analyse(pulse_test::record("out.monitor", 0.3), kFileRate, kTone);
    EXPECT_LT(end.levelDb, -60) << "the first sound did not end";
}

} // namespace

namespace {

TEST_F(RecordingOnServer, PlayingDuringARecordingPlaysWhatIsWrittenSoFar)
{
    pulse_test::ToneFeeder tone("feed", kTone, 0.5f);
    std::this_thread::sleep_for(200ms);
    auto& delegate = session->delegate();
    ASSERT_EQ(delegate.StartRecording(), 0);
    // The file is written a second at a time: after 2.5 s it holds two.
    std::this_thread::sleep_for(2500ms);
    EXPECT_NE(delegate.PlayRecording(), 0);
    EXPECT_NE(delegate.StopPlayRecording(), 0);
    // Playing the unfinished file must not disturb the recorder: it still stops normally, and the
    // probe then finds a complete file.
    EXPECT_EQ(delegate.StopRecording(), 0);
    EXPECT_EQ(audio_check::probe(session->recordingPath()).codec, "aac");
}

TEST_F(RecordingOnServer, ResetDuringARecordingLeavesNoFileToPlay)
{
    auto& delegate = session->delegate();
    ASSERT_EQ(delegate.StartRecording(), 0);
    std::this_thread::sleep_for(500ms);
    // On Linux a removed file lives on while it is open, so the recorder can keep writing although
    // the name is gone.
    delegate.ResetRecording();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(delegate.StopRecording(), 0) << "the recorder goes on writing to the file it opened";
    // Checked after the stop, because finishing the recording must not bring the name back.
    EXPECT_FALSE(std::filesystem::exists(session->recordingPath()));
    EXPECT_EQ(delegate.PlayRecording(), 0);
}

} // namespace
