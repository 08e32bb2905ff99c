// Sound playback through PulseAudio, heard on the default sink's monitor.

#include "AudioCheck.h"
#include "PulseTestServer.h"

#include "platform/FileManager.h"
#include "platform/linux/audio/PulseSoundSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Needs a running sound server for each test. The members depend on their order: directory is read
// from folder, and sounds, declared last, is destroyed before the folder that holds the files it
// played.
class SoundOnServer : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_PULSE_SERVER(); }
    std::string tone(double seconds, double frequency)
    {
        // The name holds only the whole hertz, so 1000 gives "tone-1000". Two tones of one
        // frequency in a test share a path, and the later one replaces the earlier.
        std::string path = directory + "/tone-" + std::to_string(int(frequency));
        EXPECT_TRUE(audio_check::writeToneM4a(path, seconds, frequency, 44100, 2));
        return path;
    }
    const test_support::TempFolder folder {"gg-sound"};
    const std::string directory = folder.string();
    platform::linux_audio::PulseSoundSystem sounds;
};

TEST_F(SoundOnServer, PlaysAFileWithoutGapsAndStopEndsIt)
{
    auto sound = sounds.soundWithContentsOfFile(tone(2.0, 1000), platform::YES);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->play(), platform::YES);
    EXPECT_EQ(sound->isPlaying(), platform::YES);
    EXPECT_EQ(sound->play(), platform::NO) << "already playing";
    // The 1 s recorded after this wait runs from about 0.3 s to 1.3 s of a 2 s tone, clear of its
    // beginning and its end, so a break found in it comes from the playback.
    std::this_thread::sleep_for(300ms);
    auto heard = pulse_test::record("out.monitor", 1.0);
    auto facts = audio_check::analyse(heard, 44100, 1000);
    EXPECT_NEAR(facts.frequency, 1000, 1) << "a gap or a skip in the played sound";
    EXPECT_GT(facts.purity, 0.95);
    EXPECT_EQ(sound->stop(), platform::YES);
    EXPECT_EQ(sound->isPlaying(), platform::NO);
    EXPECT_EQ(sound->stop(), platform::NO);
    // By the nominal times this check ends at 0.3 + 1.0 + 0.2 + 0.3 = 1.8 s, before the 2 s tone
    // would have ended by itself, so the silence shows that the stop worked.
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(audio_check::analyse(pulse_test::record("out.monitor", 0.3), 44100, 1000).levelDb, -60);
}

TEST_F(SoundOnServer, SoundsOverlapAndADroppedSoundPlaysToItsEnd)
{
    auto low = sounds.soundWithContentsOfFile(tone(1.0, 500), platform::YES);
    auto high = sounds.soundWithContentsOfFile(tone(1.0, 2000), platform::YES);
    ASSERT_TRUE(low && high);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(low->play(), platform::YES);
    EXPECT_EQ(high->play(), platform::YES);
    // The only handle the test has on this sound goes while it plays; the recording from about 250
    // ms to 650 ms must still hold its 500 Hz.
    low.reset();
    std::this_thread::sleep_for(250ms);
    auto both = pulse_test::record("out.monitor", 0.4);
    // Two tones share this recording, so neither can come near the 0.95 asked of a single one; 0.2
    // is enough to show that each is there.
    EXPECT_GT(audio_check::analyse(both, 44100, 500).purity, 0.2) << "the dropped sound was cut short";
    EXPECT_GT(audio_check::analyse(both, 44100, 2000).purity, 0.2);

    // Both tones last 1 s, which leaves about 600 ms for the playing flag to clear and the sink to
    // fall silent.
    std::this_thread::sleep_until(started + 1600ms);
    EXPECT_EQ(high->isPlaying(), platform::NO) << "the end of a sound clears its playing flag";
    EXPECT_LT(audio_check::analyse(pulse_test::record("out.monitor", 0.2), 44100, 500).levelDb, -60);
}

// The descriptors of this process that lead to PATH, removed or not.
int descriptorsOf(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // An entry may be gone by the time it is read, such as the descriptor of the directory
        // listing itself. The error code makes that a skipped entry instead of an exception. Linux
        // adds " (deleted)" to the link of a removed file, hence the two spellings compared.
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && (target == path || target == path + " (deleted)"))
            ++count;
    }
    return count;
}

// Waits for SOUND's end; a few seconds at most.
bool ended(platform::Sound& sound)
{
    // 100 steps of 50 ms make 5 s at most. The flag is read once more afterwards, so an end during
    // the last sleep still counts.
    for (int step = 0; step < 100 && sound.isPlaying(); ++step)
        std::this_thread::sleep_for(50ms);
    return sound.isPlaying() == platform::NO;
}

TEST_F(SoundOnServer, APlayedRecordingLetsGoOfItsRemovedFile)
{
    struct Case {
        const char* name;
        bool stopped; // or played to its end
    };
    for (const Case& c : {Case {"played to its end", false}, Case {"stopped", true}}) {
        SCOPED_TRACE(c.name);
        // 0.3 s ends soon by itself, while 2 s leaves the stop something to cut short. Both cases
        // use the same path; the first has removed its file before the second writes it anew.
        const std::string path = tone(c.stopped ? 2.0 : 0.3, 1000);
        auto sound = sounds.soundWithContentsOfFile(path, platform::YES);
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(sound->play(), platform::YES);
        std::filesystem::remove(path); // the movie's "delete recording" while it plays
        EXPECT_GT(descriptorsOf(path), 0) << "the playback reads what was opened";
        if (c.stopped) {
            EXPECT_EQ(sound->stop(), platform::YES);
        }
        ASSERT_TRUE(ended(*sound));
        // The sound is still held, as the delegate holds its last one.
        EXPECT_EQ(descriptorsOf(path), 0) << "the removed file's space is never given back";
        EXPECT_EQ(sound->play(), platform::NO) << "nothing left to play again";
    }
}

// The movie's "delete recording" while a long recording plays: the file is
// emptied as it goes, so its space is free at once, not at the playback's
// end (13 s later in the case that found it).
TEST_F(SoundOnServer, ARecordingDiscardedWhileItPlaysGivesItsSpaceBackAtOnce)
{
    // Long enough that the playback is still far from its end when the file is discarded, so a
    // descriptor let go at the end cannot pass for space given back at once.
    const std::string path = tone(20.0, 1000);
    auto sound = sounds.soundWithContentsOfFile(path, platform::YES);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->play(), platform::YES);
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(platform::discardFileAtPath(path));
    std::uint64_t heldBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == path + " (deleted)") {
            struct stat held { };
            // st_blocks counts units of 512 bytes whatever the file system's block size. It tells
            // the space really held, which for a removed file lasts as long as a descriptor is
            // open, unless the file is emptied.
            if (::stat(entry.path().c_str(), &held) == 0)
                heldBytes += std::uint64_t(held.st_blocks) * 512;
        }
    }
    EXPECT_EQ(heldBytes, 0U) << "the playback still holds the discarded file's space";
    EXPECT_GT(descriptorsOf(path), 0) << "the check above looked at no open file";
    // What the playback had read ahead it plays out; it goes on no further.
    EXPECT_EQ(sound->stop(), platform::YES);
    // No waiting here: the descriptor must be closed by the time stop returns.
    EXPECT_EQ(descriptorsOf(path), 0);
}

TEST_F(SoundOnServer, FilesWithoutAudioMakeNoSound)
{
    const std::string text = directory + "/not-audio";
    if (FILE* file = std::fopen(text.c_str(), "w")) {
        std::fputs("no audio in here\n", file);
        std::fclose(file);
    }
    EXPECT_EQ(sounds.soundWithContentsOfFile(directory + "/missing", platform::YES), nullptr);
    EXPECT_EQ(sounds.soundWithContentsOfFile(text, platform::YES), nullptr);
}

} // namespace
