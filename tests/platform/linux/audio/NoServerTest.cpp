// Without a reachable sound server, or with one that never answers, a
// recording fails within seconds with the recorder's status line, and
// nothing is left running.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/Services.h"
#include "platform/linux/audio/PulseAudioSystem.h"
#include "platform/linux/audio/PulseSoundSystem.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A socket that takes connections into its backlog and never answers, as a
// stopped server's does.
class SilentSocket {
public:
    // Nothing here calls accept: the kernel completes connections into the backlog by itself, so a
    // client connects successfully and then waits for a reply that does not come.
    explicit SilentSocket(const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The copy stops one byte short of the array, and the address was zeroed above, so the
        // path stays null-terminated.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_socket, 8) != 0)
            throw std::runtime_error("cannot listen on " + path);
    }
    ~SilentSocket() { ::close(m_socket); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

private:
    int m_socket = -1;
};

TEST(NoSoundServer, RecordingFailsAtTheDefaultDeviceAndPlaybackAnswersNo)
{
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "a server that never answers" : "no server");
        const test_support::TempFolder folder {"gg-noserver"};
        const std::string directory = folder.string();
        // Filled only in the second pass. It is declared after the folder, so the socket is closed
        // before the folder that holds its path goes away.
        std::optional<SilentSocket> silent;
        if (listening)
            silent.emplace(directory + "/native");
        // Set before the audio and sound systems are made, so whenever they connect they find this
        // address and not that of a real server.
        const test_support::ScopedEnvironment server("PULSE_SERVER",
            "unix:" + directory + (listening ? "/native" : "/no-such-socket"));
        const test_support::ScopedEnvironment tmpdir("TMPDIR", directory);
        platform::linux_audio::PulseAudioSystem audio;
        platform::linux_audio::PulseSoundSystem sound;
        // Starts from the services already installed and replaces just three of them. The fakes
        // and systems are declared before the scope that installs them, so they outlive it, and
        // the delegate is destroyed before either.
        platform::Services installed = platform::services();
        installed.audio = &audio;
        installed.sound = &sound;
        test_double::FakeNotices notices;
        installed.notices = &notices;
        platform::ScopedServices scoped(installed);
        GlyphGrove_Tuneup_SoundsAppDelegate delegate;

        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        // The first pass fails because nothing is at the path, the second because no reply comes;
        // the checks below are the same for both.
        long status = delegate.StartRecording();
        const auto held = std::chrono::steady_clock::now() - start;
        std::string lines = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, long(platform::fourCharCode("stop")));
        // The whole output is compared, so an extra line from the sound library would fail the
        // test too.
        EXPECT_EQ(lines, "failed to get default input device\nRecording stoped.\n");
        EXPECT_LT(held, std::chrono::seconds(10)) << "libpulse alone would wait about 30 s";
        // A failed start must leave the delegate as if no recording had been asked for: the flag
        // cleared and no recorder kept.
        EXPECT_EQ(delegate.gIsRecording, 0);
        EXPECT_EQ(delegate.gAudioFileRecorder, nullptr);
        EXPECT_EQ(delegate.PlayRecording(), 0) << "no file was made";
        EXPECT_EQ(delegate.sound, nullptr);
        // The course cannot tell; the parent is told of both.
        EXPECT_EQ(notices.shown,
            (std::vector<platform::Notice> {platform::Notice::recordingCannotStart,
                platform::Notice::playbackCannotStart}));
    }
}

} // namespace
