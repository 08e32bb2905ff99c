// A recording cut off by a kill stays playable up to about its last second.

#include "AudioCheck.h"
#include "PulseTestServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

TEST(KilledRecording, FileStaysPlayableUpToAboutTheLastSecond)
{
    REQUIRE_PULSE_SERVER();
    std::string directory = (std::filesystem::temp_directory_path() / "gg-killed-XXXXXX").string();
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    pulse_test::ToneFeeder tone("feed", 1000, 0.5f);
    std::this_thread::sleep_for(200ms);

    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    ::setenv("TMPDIR", directory.c_str(), 1);
    char program[] = GG_RECORDING_CHILD;
    char* arguments[] = {program, nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    ::unsetenv("TMPDIR");
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ASSERT_EQ(spawned, 0);

    char answer[32] = {};
    ssize_t length = ::read(output[0], answer, sizeof answer - 1);
    ::close(output[0]);
    bool recording = length > 0 && std::string(answer) == "0\n";
    if (recording)
        std::this_thread::sleep_for(3s);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(recording) << "the child's StartRecording answered " << answer;

    const std::string path = directory + "/GRhymeRockets2014";
    auto facts = audio_check::probe(path);
    EXPECT_TRUE(facts.readable);
    EXPECT_EQ(facts.codec, "aac");
    EXPECT_EQ(facts.majorBrand, "M4A ");
    std::vector<float> samples = audio_check::decodeStereo(path);
    double seconds = double(samples.size()) / 2 / 44100;
    EXPECT_GT(seconds, 1.8) << "more than about the last second was lost";
    EXPECT_LT(seconds, 3.1);
    auto heard = audio_check::analyse(audio_check::middle(audio_check::channel(samples, 2, 0), 44100, 1.0), 44100, 1000);
    EXPECT_NEAR(heard.frequency, 1000, 3);
    std::filesystem::remove_all(directory);
}

} // namespace
