// A recording cut off by a kill stays playable up to about its last second;
// one cut off by the end of the application keeps everything.

#include "AudioCheck.h"
#include "PulseTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

// Runs a recording in a separate process, ends that process in one of two ways and examines the
// file it left in the test's temporary folder. RecordingChild spawns the process with pipes on its
// stdin and stdout; a test reads the line answering StartRecording, lets time pass, then kills the
// child or asks it to end. The file is decoded by checkRecording only after the child has been
// reaped, so nothing is still writing it. Meanwhile the EndedRecording fixture feeds the server a
// 1000 Hz tone, the frequency both tests expect to find in the file.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// The recording child (a controller recording the tone) on a pipe each way.
class RecordingChild {
public:
    // The child gets DIRECTORY as TMPDIR through the environment handed to posix_spawn. When a
    // pipe or the spawn fails, spawned stays false, so a test has to check it before talking to
    // the child.
    RecordingChild(const std::string& directory, const char* mode)
    {
        int output[2];
        int input[2];
        if (::pipe(output) != 0 || ::pipe(input) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        // The child drops its copies of the parent's ends. If it kept the write end of its own
        // stdin, it would never see end of file there.
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        ::setenv("TMPDIR", directory.c_str(), 1);
        char program[] = GG_RECORDING_CHILD;
        std::string modeText = mode ? mode : "";
        // Without a mode the list ends right after the program name; with one, the child finds it
        // as its first argument. modeText is a writable copy because the argument list takes
        // char*.
        char* arguments[] = {program, mode ? modeText.data() : nullptr, nullptr};
        spawned = posix_spawn(&m_pid, program, &actions, nullptr, arguments, environ) == 0;
        ::unsetenv("TMPDIR");
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ::close(input[0]);
        m_output = output[0];
        m_input = input[1];
    }
    ~RecordingChild()
    {
        // A child is still held here when an assertion left the test early; after wait() the id is
        // 0 and there is nothing to end.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_output);
        ::close(m_input);
    }
    // The next line the child printed.
    std::string line()
    {
        std::string text;
        char c = 0;
        // Reading byte by byte leaves whatever follows the newline in the pipe for the next call.
        // If the child dies, read returns 0, because the constructor closed the parent's copy of
        // the write end, and the text so far is returned, perhaps empty.
        while (::read(m_output, &c, 1) == 1 && c != '\n')
            text += c;
        return text;
    }
    void send(const char* text) { [[maybe_unused]] auto written = ::write(m_input, text, std::strlen(text)); }
    // SIGKILL cannot be caught, so the child gets no chance to finish its file. Reaping it before
    // returning means the file no longer changes when the test reads it.
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    // The exit status, or -1 when it did not exit on its own.
    int wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Marks the child as reaped, so the destructor does not signal an id the system may have
        // given to another process.
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool spawned = false;

private:
    pid_t m_pid = 0;
    int m_output = -1;
    int m_input = -1;
};

struct Recorded {
    double seconds = 0;
    double frequency = 0;
};

Recorded checkRecording(const std::string& path)
{
    auto facts = audio_check::probe(path);
    EXPECT_TRUE(facts.readable);
    EXPECT_EQ(facts.codec, "aac");
    EXPECT_EQ(facts.majorBrand, "M4A ");
    std::vector<float> samples = audio_check::decodeStereo(path);
    Recorded recorded;
    // The samples are interleaved stereo, two floats to a frame: 264,600 of them are 132,300
    // frames, or 3 s.
    recorded.seconds = double(samples.size()) / 2 / 44100;
    // Only the middle of the first channel is analysed, away from the start and from the cut end.
    recorded.frequency
        = audio_check::analyse(audio_check::middle(audio_check::channel(samples, 2, 0), 44100, 1.0), 44100, 1000)
              .frequency;
    return recorded;
}

class EndedRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PULSE_SERVER();
        // Reached only with a server: the skip returns from SetUp before this, which is why the
        // tone is optional and TearDown may find it empty.
        tone.emplace("feed", 1000, 0.5f);
        std::this_thread::sleep_for(200ms);
    }
    void TearDown() override { tone.reset(); }
    const test_support::TempFolder folder {"gg-ended"};
    const std::string directory = folder.string();
    std::optional<pulse_test::ToneFeeder> tone;
};

TEST_F(EndedRecording, AKilledRecordingStaysPlayableUpToAboutTheLastSecond)
{
    RecordingChild child(directory, nullptr);
    ASSERT_TRUE(child.spawned);
    const std::string answer = child.line();
    // A child that could not start recording is not given the three seconds; it is killed at once
    // and the answer is reported below.
    if (answer == "0")
        std::this_thread::sleep_for(3s);
    child.kill();
    ASSERT_EQ(answer, "0") << "the child's StartRecording answered " << answer;

    const Recorded recorded = checkRecording(directory + "/GRhymeRockets2014");
    EXPECT_GT(recorded.seconds, 1.8) << "more than about the last second was lost";
    EXPECT_LT(recorded.seconds, 3.1);
    EXPECT_NEAR(recorded.frequency, 1000, 3);
}

TEST_F(EndedRecording, EndingTheApplicationMidRecordingKeepsTheLastSecond)
{
    RecordingChild child(directory, "end-on-request");
    ASSERT_TRUE(child.spawned);
    const std::string answer = child.line();
    ASSERT_EQ(answer, "0") << "the child's StartRecording answered " << answer;
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2500ms);
    child.send("end\n");
    const std::string finishing = child.line();
    // The clock is read after the child's reply, so the time spent ending counts too: a reply 0.1
    // s after the 2.5 s wait gives 2.6 s, and the file may then hold between 2.3 s and 2.8 s.
    const double recordedFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(child.wait(), 0);
    RecordProperty("finishing_ms", finishing);

    const Recorded recorded = checkRecording(directory + "/GRhymeRockets2014");
    // Everything up to the end is kept: the capture's latency at the start
    // is all that may be missing, never the last fragment.
    EXPECT_GT(recorded.seconds, recordedFor - 0.3) << "the end of the recording was lost";
    EXPECT_LT(recorded.seconds, recordedFor + 0.2);
    EXPECT_NEAR(recorded.frequency, 1000, 3);
}

} // namespace
