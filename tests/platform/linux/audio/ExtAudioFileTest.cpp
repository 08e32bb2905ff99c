// The extended audio file of the Linux audio layer: client formats, channel
// maps, conversion to AAC 44.1 kHz stereo in an M4A file, and the calls it
// refuses. Needs no sound server.

#include "AudioCheck.h"

#include "platform/AudioToolbox.h"
#include "platform/Services.h"
#include "platform/linux/audio/AacExtAudioFile.h"
#include "platform/linux/audio/PulseAudioSystem.h"
#include "tests/support/AacFormat.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// A client format with one buffer per channel. Because the channels are not interleaved, the byte
// counts describe a single channel: 4 bytes a frame whether there are 2 channels or 4.
AudioStreamBasicDescription planarFloat(double rate, UInt32 channels)
{
    AudioStreamBasicDescription format;
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// A buffer list of planar channels, each a tone of its own amplitude.
class PlanarBlock {
public:
    // The list points into m_planes, so the planes must keep the size they get here. Each buffer
    // holds one channel: 512 frames make 2048 bytes.
    PlanarBlock(UInt32 channels, UInt32 frames)
        : m_planes(channels, std::vector<float>(frames))
        , m_storage(audioBufferListSize(channels))
    {
        list()->mNumberBuffers = channels;
        for (UInt32 c = 0; c < channels; ++c)
            list()->mBuffers[c] = {1, frames * 4, m_planes[c].data()};
    }
    // firstFrame is the position in the whole recording. Passing the number of frames written so
    // far keeps the sine's phase running on from block to block; starting each block at 0 could
    // put a jump at its edge.
    void fillTone(const std::vector<float>& amplitudes, double rate, double frequency, std::uint64_t firstFrame)
    {
        for (std::size_t c = 0; c < m_planes.size(); ++c)
            for (std::size_t i = 0; i < m_planes[c].size(); ++i)
                m_planes[c][i]
                    = amplitudes[c] * float(std::sin(2 * std::numbers::pi * frequency * double(firstFrame + i) / rate));
    }
    AudioBufferList* list() { return reinterpret_cast<AudioBufferList*>(m_storage.data()); }

private:
    std::vector<std::vector<float>> m_planes;
    // Made of max_align_t so that the storage is aligned for the AudioBufferList that list() sees
    // in it.
    std::vector<std::max_align_t> m_storage;
};

// Puts the Pulse audio system in place of the current audio service for each test and gives the
// test a temporary folder to record into.
class ExtAudioFileOnLinux : public ::testing::Test {
protected:
    void SetUp() override
    {
        Services installed = services();
        installed.audio = &audio;
        scoped = std::make_unique<ScopedServices>(installed);
    }
    // Dropped while audio, which the installed services point to, still exists.
    void TearDown() override { scoped.reset(); }
    std::string path() const { return directory.path + "/GRhymeRockets2014"; }

    linux_audio::PulseAudioSystem audio;
    std::unique_ptr<ScopedServices> scoped;
    const test_support::TempFolder folder {"gg-extfile"};
    FSRef directory {folder.string()};
};

struct ClientCase {
    const char* name;
    double rate;
    UInt32 channels;
    // Entry i names the client channel that feeds file channel i: {1, 1} puts the second one on
    // both.
    std::vector<SInt32> channelMap; // empty: none set
    std::vector<float> amplitudes; // per client channel
};

// GoogleTest finds this function by its name and prints the case's name instead of its bytes.
void PrintTo(const ClientCase& c, std::ostream* out) { *out << c.name; }

class ClientFormats : public ExtAudioFileOnLinux, public ::testing::WithParamInterface<ClientCase> { };

// Walks the whole sequence of a recording: create, set the client format, set a map if there is
// one, prepare with an empty write, write the audio, dispose. Only then is the file judged.
TEST_P(ClientFormats, BecomeAacStereoAt44kHzWithTheToneOnBothChannels)
{
    const ClientCase& c = GetParam();
    const AudioStreamBasicDescription fileFormat = test_support::aacStereoFormat();
    ExtAudioFileRef file = nullptr;
    ASSERT_EQ(ExtAudioFileCreateNew(&directory, "GRhymeRockets2014", kAudioFileM4AType, &fileFormat, nullptr, &file),
        0);
    const AudioStreamBasicDescription client = planarFloat(c.rate, c.channels);
    ASSERT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client), 0);
    if (!c.channelMap.empty()) {
        AudioConverterRef converter = nullptr;
        UInt32 size = sizeof converter;
        ASSERT_EQ(ExtAudioFileGetProperty(file, kExtAudioFileProperty_AudioConverter, &size, &converter), 0);
        ASSERT_NE(converter, nullptr);
        // The size is in bytes, 4 for each entry: 8 for a map of two.
        ASSERT_EQ(AudioConverterSetProperty(converter, kAudioConverterChannelMap, UInt32(c.channelMap.size() * 4),
                      c.channelMap.data()),
            0);
    }
    // Zero frames and no list prepare the writer; a write with audio before this would be refused
    // as out of order.
    ASSERT_EQ(ExtAudioFileWriteAsync(file, 0, nullptr), 0);

    constexpr UInt32 kBlock = 512;
    PlanarBlock block(c.channels, kBlock);
    const std::uint64_t total = std::uint64_t(2.0 * c.rate);
    // A device hands over audio no faster than real time, so the writer
    // keeps up; this producer is far faster, so it waits for room in the
    // ring (by the writer's progress, not by the clock: a loaded machine
    // may stall the writer for longer than the ring's two seconds).
    const linux_audio::AacFileWriter& writer = static_cast<linux_audio::AacExtAudioFile*>(file)->writer();
    for (std::uint64_t written = 0; written < total; written += kBlock) {
        block.fillTone(c.amplitudes, c.rate, 1000, written);
        // The limit starts anew with each block, so a slow run passes as long as the writer keeps
        // making progress.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits until a whole block fits, since a write that the queue cannot take is refused and
        // its audio lost.
        while (writer.queuedFrames() + kBlock > writer.queueCapacity()) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the writer stopped taking audio";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(ExtAudioFileWriteAsync(file, kBlock, block.list()), 0);
    }
    // The loop writes whole blocks, so it can run past total: at 48 kHz, 96,000 frames become 188
    // blocks or 96,256 frames, about 2.005 seconds.
    const std::uint64_t framesInWholeBlocks = (total + kBlock - 1) / kBlock * kBlock;
    const double seconds = double(framesInWholeBlocks) / c.rate;
    // Has to come before the checks, as it completes the file. The reference to its writer must
    // not be used after this.
    ASSERT_EQ(ExtAudioFileDispose(file), 0);

    auto facts = audio_check::probe(path());
    EXPECT_EQ(facts.codec, "aac");
    EXPECT_EQ(facts.profile, "LC");
    EXPECT_EQ(facts.sampleRate, 44100);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_EQ(facts.majorBrand, "M4A ");
    EXPECT_NEAR(facts.duration, seconds, 0.05);
    std::vector<float> samples = audio_check::decodeStereo(path());
    EXPECT_NEAR(double(samples.size()) / 2 / 44100, seconds, 0.05);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("file channel " + std::to_string(channel));
        // Only the middle second is measured, away from the start and end of the recording. A sine
        // of amplitude 0.5 has an RMS of about 0.35, or -9 dB, so a limit of -20 leaves room for
        // the mix but not for a silent channel.
        auto tone = audio_check::analyse(audio_check::middle(audio_check::channel(samples, 2, channel), 44100, 1.0),
            44100, 1000);
        EXPECT_NEAR(tone.frequency, 1000, 3);
        EXPECT_GT(tone.levelDb, -20);
        EXPECT_GT(tone.purity, 0.9);
    }
}

// The mapped cases keep the other client channel silent, so the tone reaches both file channels
// only if the map is applied. The rest cover resampling from 48 and 16 kHz and mixing four
// channels down to two.
INSTANTIATE_TEST_SUITE_P(Linux, ClientFormats,
    ::testing::Values(ClientCase {"Stereo48kHz", 48000, 2, {}, {0.5f, 0.5f}},
        ClientCase {"MonoDeviceMappedToBoth", 48000, 2, {0, 0}, {0.5f, 0.0f}},
        ClientCase {"SecondChannelMappedToBoth", 48000, 2, {1, 1}, {0.0f, 0.5f}},
        ClientCase {"FourChannelsDownmixed", 44100, 4, {}, {0.5f, 0.5f, 0.5f, 0.5f}},
        ClientCase {"Stereo16kHz", 16000, 2, {}, {0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<ClientCase>& param) { return std::string(param.param.name); });

TEST_F(ExtAudioFileOnLinux, CreationIsRefusedForBadPlacesAndFormats)
{
    AudioStreamBasicDescription pcm = planarFloat(44100, 2);
    AudioStreamBasicDescription aac = test_support::aacStereoFormat();
    FSRef missing {directory.path + "/missing"};
    FSRef none {};
    struct Case {
        const char* what;
        const FSRef* where;
        AudioFileTypeID type;
        const AudioStreamBasicDescription* format;
        OSStatus expected;
    } cases[] = {
        {"missing directory", &missing, kAudioFileM4AType, &aac, fnfErr},
        {"reference never made", &none, kAudioFileM4AType, &aac, fnfErr},
        {"other file type", &directory, fourCharCode("WAVE"), &aac, OSStatus(fourCharCode("typ?"))},
        {"linear PCM data format", &directory, kAudioFileM4AType, &pcm, OSStatus(fourCharCode("fmt?"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts null and must stay null, so that a refused creation hands out no handle.
        ExtAudioFileRef file = nullptr;
        EXPECT_EQ(ExtAudioFileCreateNew(c.where, "GRhymeRockets2014", c.type, c.format, nullptr, &file), c.expected);
        EXPECT_EQ(file, nullptr);
    }
    // The refusals for type and format name a valid directory; they must leave no file there.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// Takes one file through its states in order (new, client format set, writer prepared) and tries
// calls that do not belong to each. A check cannot be moved past the call that changes the state,
// or it would test something else.
TEST_F(ExtAudioFileOnLinux, CallsOutOfOrderOrOutOfShapeAreRefused)
{
    const AudioStreamBasicDescription fileFormat = test_support::aacStereoFormat();
    ExtAudioFileRef file = nullptr;
    ASSERT_EQ(ExtAudioFileCreateNew(&directory, "GRhymeRockets2014", kAudioFileM4AType, &fileFormat, nullptr, &file),
        0);
    const OSStatus wrongState = OSStatus(fourCharCode("!ord"));
    PlanarBlock block(2, 512);

    AudioConverterRef converter = nullptr;
    UInt32 size = sizeof converter;
    EXPECT_EQ(ExtAudioFileGetProperty(file, kExtAudioFileProperty_AudioConverter, &size, &converter), wrongState)
        << "no converter before a client format";
    EXPECT_EQ(ExtAudioFileWriteAsync(file, 0, nullptr), wrongState) << "no writer without a client format";
    AudioStreamBasicDescription interleaved = planarFloat(48000, 2);
    interleaved.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    EXPECT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof interleaved, &interleaved),
        OSStatus(fourCharCode("fmt?")));

    const AudioStreamBasicDescription client = planarFloat(48000, 2);
    ASSERT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client), 0);
    EXPECT_EQ(ExtAudioFileWriteAsync(file, 512, block.list()), wrongState) << "frames before the writer is prepared";
    // Passed by address above, so it is set again in case the failed call changed it.
    size = sizeof converter;
    ASSERT_EQ(ExtAudioFileGetProperty(file, kExtAudioFileProperty_AudioConverter, &size, &converter), 0);
    // The file has two channels, so a map of one entry is too short. In the other map, 2 is not
    // among the client channels 0 and 1.
    const SInt32 one[] = {0};
    const SInt32 outOfRange[] = {0, 2};
    EXPECT_EQ(AudioConverterSetProperty(converter, kAudioConverterChannelMap, sizeof one, one),
        OSStatus(fourCharCode("!siz")));
    EXPECT_EQ(AudioConverterSetProperty(converter, kAudioConverterChannelMap, sizeof outOfRange, outOfRange),
        OSStatus(fourCharCode("!val")));

    ASSERT_EQ(ExtAudioFileWriteAsync(file, 0, nullptr), 0);
    const SInt32 both[] = {0, 0};
    EXPECT_EQ(AudioConverterSetProperty(converter, kAudioConverterChannelMap, sizeof both, both), wrongState)
        << "map after the writer started";
    // The block's buffers hold 512 frames, 2048 bytes each; 1024 frames would need 4096.
    EXPECT_EQ(ExtAudioFileWriteAsync(file, 1024, block.list()), OSStatus(fourCharCode("!siz")))
        << "more frames than the buffers hold";
    block.list()->mNumberBuffers = 1;
    EXPECT_EQ(ExtAudioFileWriteAsync(file, 512, block.list()), OSStatus(fourCharCode("!val")))
        << "fewer buffers than channels";
    EXPECT_EQ(ExtAudioFileDispose(file), 0);
    EXPECT_TRUE(audio_check::probe(path()).readable) << "a file with no audio is still a complete file";
}

} // namespace

namespace {

// Writes without waiting for room, unlike the client format test, so that the queue overflows and
// the status of each refused write can be counted.
TEST_F(ExtAudioFileOnLinux, AudioTheWriterCannotTakeIsReportedAsLost)
{
    const AudioStreamBasicDescription fileFormat = test_support::aacStereoFormat();
    ExtAudioFileRef file = nullptr;
    ASSERT_EQ(ExtAudioFileCreateNew(&directory, "GRhymeRockets2014", kAudioFileM4AType, &fileFormat, nullptr, &file),
        0);
    const AudioStreamBasicDescription client = planarFloat(48000, 2);
    ASSERT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client), 0);
    ASSERT_EQ(ExtAudioFileWriteAsync(file, 0, nullptr), 0);

    // Five seconds at once, far faster than any device: more than the queue holds.
    PlanarBlock block(2, 4800);
    block.fillTone({0.5f, 0.5f}, 48000, 1000, 0);
    int lost = 0;
    // 50 blocks of 4800 frames are 240,000 frames, 5 seconds at 48 kHz. Each write must be either
    // taken or answered with "full"; another status fails the test.
    for (int i = 0; i < 50; ++i) {
        OSStatus result = ExtAudioFileWriteAsync(file, 4800, block.list());
        if (result == OSStatus(fourCharCode("full")))
            ++lost;
        else
            EXPECT_EQ(result, 0);
    }
    EXPECT_GT(lost, 0);
    EXPECT_EQ(ExtAudioFileDispose(file), 0);
    auto facts = audio_check::probe(path());
    EXPECT_EQ(facts.codec, "aac");
    // The queue holds two seconds and takes them before the first loss, so the file must be at
    // least about that long.
    EXPECT_GT(facts.duration, 1.9) << "what fitted is in the file";
}

} // namespace
