// The recording is the child's alone: written only into a new file of this
// user's, closed to others, and played back only from such a file holding
// AAC in MPEG-4. Needs no sound server.

#include "AudioCheck.h"

#include "platform/linux/audio/AacFileWriter.h"
#include "platform/linux/audio/PulseSoundSystem.h"
#include "platform/posix/UserTemporaryDirectory.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::linux_audio::AacFileWriter;

constexpr uid_t kOtherUser = 65534;
const char* const kName = "GRhymeRockets2014";

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses lstat, so a symbolic link left at the path is seen as a link and not as the file it points
// to. For a missing path the zeroed result is returned, which does not pass as a plain file.
struct stat statusOf(const fs::path& path)
{
    struct stat info { };
    ::lstat(path.c_str(), &info);
    return info;
}

// Records SECONDS of a tone at 44.1 kHz stereo into PATH through the writer.
bool recordTone(const std::string& path, double seconds, double frequency)
{
    // A failed create becomes a null pointer here, so every failure of the writer ends as a plain
    // false.
    auto writer = AacFileWriter::create(path, 44100, 2).value_or(nullptr);
    if (!writer || !writer->setClientFormat(44100, 2) || !writer->start())
        return false;
    constexpr std::size_t kBlock = 512;
    std::vector<float> plane(kBlock);
    // Both channels point at the same plane, so left and right carry the same tone.
    const float* planes[] = {plane.data(), plane.data()};
    // Whole blocks are written, so the length is rounded up: 1 s is 44,100 frames, which takes 87
    // blocks of 512, or 44,544 frames.
    for (std::size_t done = 0; done < std::size_t(seconds * 44100); done += kBlock) {
        // The phase counts from the start of the recording, not of the block, so the sine runs on
        // without a jump between blocks.
        for (std::size_t i = 0; i < kBlock; ++i)
            plane[i] = 0.5f * float(std::sin(2 * std::numbers::pi * frequency * double(done + i) / 44100));
        // Samples are made faster than real time, so the loop waits until a whole block fits into
        // the writer's queue.
        while (writer->queuedFrames() + kBlock > writer->queueCapacity())
            std::this_thread::yield();
        writer->write(planes, kBlock);
    }
    return writer->finish().has_value();
}

class PrivateRecording : public ::testing::Test {
protected:
    // A file of someone else's that must keep its contents.
    fs::path victim(const char* name, bool foreign)
    {
        fs::path path = root / name;
        // The stream is a temporary, closed at the end of the statement, so the contents are
        // written before the mode is changed.
        std::ofstream(path) << "another user's data\n";
        ::chmod(path.c_str(), 0644);
        if (foreign) {
            EXPECT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
        }
        return path;
    }
    // Giving a file to another user needs root. Cases that depend on a foreign file are left out,
    // or use one of our own, when the tests run as someone else.
    static bool canGiveAway() { return ::geteuid() == 0; }
    static void expectOurPrivateRecording(const fs::path& path)
    {
        const struct stat info = statusOf(path);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << path << " is not a plain file";
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
        EXPECT_EQ(info.st_uid, ::geteuid()) << path;
        // A single link shows that the recording has an inode of its own and was not written into
        // a file also known by another name.
        EXPECT_EQ(info.st_nlink, 1u) << path << " shares its inode";
        EXPECT_EQ(audio_check::probe(path.string()).codec, "aac") << path;
    }

    // The order matters: root is initialised from scratch, and members are initialised in the
    // order they are declared.
    const test_support::TempFolder scratch {"gg-private"};
    const fs::path root = scratch.path();
};

// Each case plants something else at the recording's name, records over it, and then checks both
// sides: the name now holds a private file of ours, and the planted target is unchanged.
TEST_F(PrivateRecording, WhatWasPlantedAtTheNameKeepsItsContentsAndGetsNoneOfOurs)
{
    struct Case {
        const char* planted;
        bool foreign;
    };
    const Case cases[] = {
        {"a link to another file", false},
        {"a link to a missing file", false},
        {"a hard link to a foreign file", true},
        {"an old recording open to all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        if (c.foreign && !canGiveAway())
            continue;
        // Every case starts from an empty folder, so a link or file of the case before cannot
        // influence this one.
        fs::remove_all(root);
        fs::create_directories(root / "dir");
        const fs::path name = root / "dir" / kName;
        const fs::path target = victim("victim", c.foreign);
        const std::string planted = c.planted;
        if (planted == "a link to another file")
            fs::create_symlink(target, name);
        else if (planted == "a link to a missing file")
            fs::create_symlink(root / "would-be-made", name);
        else if (planted == "a hard link to a foreign file")
            fs::create_hard_link(target, name);
        else
            fs::copy_file(target, name);

        ASSERT_TRUE(recordTone(name.string(), 1.0, 1000));
        expectOurPrivateRecording(name);
        EXPECT_EQ(contentsOf(target), "another user's data\n");
        // The mode is checked besides the contents, since closing the recording to others through
        // a link would have changed the target to 0600.
        EXPECT_EQ(statusOf(target).st_mode & 0777, 0644u);
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(root / "would-be-made"));
    }
}

TEST_F(PrivateRecording, AFileThatCannotBeMadeSaysWhy)
{
    struct Case {
        const char* at;
        fs::path name;
        std::string reason;
    };
    // Makes a folder at the recording's own name, while the folder called "missing" is never made,
    // so the two cases fail at different steps.
    fs::create_directories(root / "a folder" / kName);
    // The reasons differ by step: opening a file in a missing folder gives ENOENT, and on Linux
    // unlinking a folder gives EISDIR.
    const Case cases[] = {
        {"in a missing folder", root / "missing" / kName,
            "cannot create " + (root / "missing" / kName).string() + ": " + std::strerror(ENOENT)},
        {"a folder at the name", root / "a folder" / kName,
            "cannot remove what was at " + (root / "a folder" / kName).string() + ": " + std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        const auto writer = AacFileWriter::create(c.name.string(), 44100, 2);
        ASSERT_FALSE(writer) << c.at;
        EXPECT_EQ(writer.failure().reason, c.reason) << c.at;
    }
}

TEST_F(PrivateRecording, WithoutTmpdirTheRecordingNeverLandsAtTheSharedName)
{
    // The shared folder, as every user sees it, with the name planted.
    fs::create_directories(root / "shared");
    const fs::path target = victim("victim", canGiveAway());
    fs::create_symlink(target, root / "shared" / kName);

    // The first two places are empty, which leaves the shared folder as the only one given. The
    // result is joined to the name without a separator, so it has to end in a slash.
    const std::string directory = platform::posix::userTemporaryDirectory({"", "", (root / "shared").string()});
    ASSERT_TRUE(recordTone(directory + kName, 1.0, 1000));
    expectOurPrivateRecording(directory + kName);
    EXPECT_TRUE(platform::posix::isPrivateDirectory(directory));
    // The planted link is still there because the recording went into a private directory and did
    // not replace it.
    EXPECT_TRUE(fs::is_symlink(root / "shared" / kName));
    EXPECT_EQ(contentsOf(target), "another user's data\n");
}

TEST_F(PrivateRecording, TwoUsersRecordingsNeverMeet)
{
    // Two users' sessions: each its own runtime folder, or its own TMPDIR.
    for (const char* folder : {"runtime-a", "runtime-b", "tmp-a", "tmp-b"}) {
        fs::create_directories(root / folder);
        ::chmod((root / folder).c_str(), 0700);
    }
    // Each pair gives the two users the same kind of place but different folders: first runtime
    // folders with no TMPDIR, then a TMPDIR each.
    const std::pair<platform::posix::TemporaryPlaces, platform::posix::TemporaryPlaces> sessions[] = {
        {{"", (root / "runtime-a").string(), ""}, {"", (root / "runtime-b").string(), ""}},
        {{(root / "tmp-a").string(), "", ""}, {(root / "tmp-b").string(), "", ""}},
    };
    for (const auto& [first, second] : sessions) {
        const std::string a = platform::posix::userTemporaryDirectory(first) + kName;
        const std::string b = platform::posix::userTemporaryDirectory(second) + kName;
        ASSERT_NE(a, b);
        // The tones tell the recordings apart. Both are made before either is checked, so a second
        // recording that overwrote the first would show up as 2000 Hz in A.
        ASSERT_TRUE(recordTone(a, 1.0, 500));
        ASSERT_TRUE(recordTone(b, 1.0, 2000));
        // Each file must be nearly pure in its own tone and hold almost nothing of the other, so a
        // mixture fails as well as a swap.
        for (const auto& [path, own, other] : {std::tuple {a, 500.0, 2000.0}, std::tuple {b, 2000.0, 500.0}}) {
            const auto heard
                = audio_check::middle(audio_check::channel(audio_check::decodeStereo(path), 2, 0), 44100, 0.5);
            EXPECT_GT(audio_check::analyse(heard, 44100, own).purity, 0.9) << path;
            EXPECT_LT(audio_check::analyse(heard, 44100, other).purity, 0.01) << path;
        }
    }
}

TEST_F(PrivateRecording, PlaybackOpensOnlyOurOwnFileOfAacInMpeg4)
{
    platform::linux_audio::PulseSoundSystem sounds;
    const fs::path recording = root / "recording";
    ASSERT_TRUE(audio_check::writeToneM4a(recording.string(), 1.0, 1000, 44100, 2));
    // The accepted case comes first: without it, a player that refused everything would pass the
    // rest of the test.
    ASSERT_NE(sounds.soundWithContentsOfFile(recording.string(), platform::YES), nullptr);

    fs::create_symlink(recording, root / "link");
    audio_check::writeToneWav((root / "wav").string(), 1.0, 1000, 44100, 2);
    // Makes a one-second file in the wanted codec and container. The command's input is /dev/null
    // so that ffmpeg does not read from the terminal, and a failed run is reported under the
    // file's name.
    auto ffmpeg = [&](const char* name, const char* output) {
        const std::string command = "ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 2 " + std::string(output) + " '"
            + (root / name).string() + "' </dev/null >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    };
    ffmpeg("alac-in-mpeg4", "-c:a alac -f ipod");
    ffmpeg("aac-without-mpeg4", "-c:a aac -f adts");
    ffmpeg("aac-in-matroska", "-c:a aac -f matroska");
    // A plain blocking open of a fifo with no writer would hang, so this entry also checks that
    // the refusal comes without waiting for one.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    fs::create_directory(root / "folder");
    std::vector<const char*> refused
        = {"link", "wav", "alac-in-mpeg4", "aac-without-mpeg4", "aac-in-matroska", "fifo", "folder", "missing"};
    if (canGiveAway()) {
        // The same good recording under another owner. The test runs as root here and could read
        // it, so a refusal has to come from the ownership and not from the permissions.
        fs::copy_file(recording, root / "foreign");
        ASSERT_EQ(::chown((root / "foreign").c_str(), kOtherUser, kOtherUser), 0);
        refused.push_back("foreign");
    }
    for (const char* name : refused)
        EXPECT_EQ(sounds.soundWithContentsOfFile((root / name).string(), platform::YES), nullptr) << name;
}

} // namespace
