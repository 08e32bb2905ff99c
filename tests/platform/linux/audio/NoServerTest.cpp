// Without a reachable sound server a recording fails at once with the
// recorder's status line, and nothing is left running.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/Services.h"
#include "platform/linux/audio/PulseAudioSystem.h"
#include "platform/linux/audio/PulseSoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class Environment {
public:
    Environment(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        ::setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

TEST(NoSoundServer, RecordingFailsAtTheDefaultDeviceAndPlaybackAnswersNo)
{
    std::string directory = (std::filesystem::temp_directory_path() / "gg-noserver-XXXXXX").string();
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    Environment server("PULSE_SERVER", "unix:" + directory + "/no-such-socket");
    Environment tmpdir("TMPDIR", directory);
    platform::linux_audio::PulseAudioSystem audio;
    platform::linux_audio::PulseSoundSystem sound;
    platform::Services installed = platform::services();
    installed.audio = &audio;
    installed.sound = &sound;
    platform::ScopedServices scoped(installed);
    GlyphGrove_Tuneup_SoundsAppDelegate delegate;

    testing::internal::CaptureStderr();
    long status = delegate.StartRecording();
    std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, long(platform::fourCharCode("stop")));
    EXPECT_EQ(lines, "failed to get default input device\nRecording stoped.\n");
    EXPECT_EQ(delegate.gIsRecording, 0);
    EXPECT_EQ(delegate.gAudioFileRecorder, nullptr);
    EXPECT_EQ(delegate.PlayRecording(), 0) << "no file was made";
    EXPECT_EQ(delegate.sound, nullptr);
    std::filesystem::remove_all(directory);
}

} // namespace
