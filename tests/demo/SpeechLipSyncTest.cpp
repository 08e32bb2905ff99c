/*
 * Checks the way from sound to lip-sync codes and the WAV reading and writing beneath it. Made-up
 * sine signals go straight to the code maker, and their codes are compared as runs, which keeps
 * the expected values short. WAV files are built byte by byte in memory, so that each sample
 * format, and each kind of file to be refused, can be made without files on disk. One test joins
 * both halves: codes taken directly from a WAV layout must equal those of the same file decoded
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "SpeechLipSync.h"
#include "WavFile.h"

namespace {

using demo::lipSyncCodesFromSound;
using demo::readWav;
using demo::Sound;
using demo::wavFileBytes;

// At 20 frames a second a frame is 1102.5 samples long, so these signals also cover frame lengths
// that are no whole number; at 25 it is 882.
constexpr std::uint32_t kRate = 22050;

// Pieces of a test signal: seconds of a 440 Hz sine at an amplitude (0 for silence).
struct Piece {
    // Pieces are joined in order, and each sine starts again at phase zero.
    double seconds;
    double amplitude;
};

Sound signal(const std::vector<Piece>& pieces)
{
    Sound s;
    s.sampleRate = kRate;
    for (const Piece& p : pieces) {
        // The count is cut to a whole number: 0.01 s gives 220 samples of 220.5.
        const auto n = static_cast<std::size_t>(p.seconds * kRate);
        for (std::size_t i = 0; i < n; ++i)
            s.samples.push_back(
                static_cast<float>(p.amplitude * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate)));
    }
    return s;
}

// Runs of equal codes, as "code x count" pairs.
std::vector<std::pair<int, int>> runs(const std::vector<std::uint8_t>& codes)
{
    // The codes 0 0 9 9 9 become {0, 2}, {9, 3}. An empty list gives no runs, and a code that
    // comes back later starts a new run.
    std::vector<std::pair<int, int>> out;
    for (const std::uint8_t c : codes) {
        if (!out.empty() && out.back().first == c)
            ++out.back().second;
        else
            out.emplace_back(c, 1);
    }
    return out;
}

TEST(SpeechLipSync, CodeRunsFollowTheSignalsLoudness)
{
    using Runs = std::vector<std::pair<int, int>>;
    // The expected counts add up to the frames of the signal: 0.5 s at 20 a second is 10. The
    // partial frame case has 11245 samples, a little over 10 frames, and the rest still gets a
    // code, hence 11. In "two levels" the amplitudes differ by a factor of ten, which is 20 dB.
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        int fps;
        Runs expected;
    };
    const Case cases[] = {
        {"silence", {{1.0, 0}}, 20, {{0, 20}}},
        {"noise floor below -45 dB", {{1.0, 0.004}}, 20, {{0, 20}}},
        {"tone burst", {{0.5, 0}, {0.5, 0.5}, {0.5, 0}}, 20, {{0, 10}, {9, 10}, {0, 10}}},
        {"tone burst at 25 frames a second", {{0.4, 0}, {0.4, 0.5}}, 25, {{0, 10}, {9, 10}}},
        // 20 dB under the loudest part, 16 dB over the floor: 1 + 8 * 16 / 36, rounded.
        {"two levels", {{0.5, 0.5}, {0.5, 0.05}}, 20, {{9, 10}, {5, 10}}},
        {"a partial last frame", {{0.5, 0.5}, {0.01, 0.5}}, 20, {{9, 11}}},
    };
    for (const Case& c : cases) {
        const auto made = lipSyncCodesFromSound(signal(c.pieces), c.fps);
        // An ASSERT leaves the test at once, which keeps the next line from reading a result that
        // is not there.
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(runs(*made), c.expected) << c.name;
    }
}

TEST(SpeechLipSync, RefusesFrameRatesOutOfRangeAndSoundsLongerThanAFileHolds)
{
    const Sound second = signal({{1.0, 0.5}});
    // 0 and one above the limit are the nearest rates outside the range on either side.
    EXPECT_FALSE(lipSyncCodesFromSound(second, 0));
    EXPECT_FALSE(lipSyncCodesFromSound(second, demo::kMostFramesPerSecond + 1));
    Sound tooLong;
    // The low rate keeps the buffer small: 1501 s take 150100 samples here, but over 33 million at
    // 22050.
    tooLong.sampleRate = 100;
    tooLong.samples.assign(std::size_t {100} * 1501, 0.5F); // 30020 frames at 20 a second
    EXPECT_FALSE(lipSyncCodesFromSound(tooLong, 20));
}

// Builds a WAV file in memory around the given data. The format, channels and bits are written as
// given, without a check, so that the tests can also make files the reader must refuse.
std::vector<std::uint8_t> header(std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
    const std::vector<std::uint8_t>& data, bool extensible = false)
{
    std::vector<std::uint8_t> out;
    // Writes the low N bytes of V, lowest first, as RIFF wants: put(8000, 4) gives 0x40 0x1F 0 0.
    auto put = [&out](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // The extensible form adds 24 bytes to the plain 16: a two-byte extension size and the 22
    // bytes it counts.
    const std::uint32_t fmtSize = extensible ? 40 : 16;
    tag("RIFF");
    put(4 + 8 + fmtSize + 8 + static_cast<std::uint32_t>(data.size()), 4);
    tag("WAVE");
    tag("LIST"); // a chunk the reader skips
    put(0, 4);
    tag("fmt ");
    put(fmtSize, 4);
    // 0xFFFE says that the real format code stands in the extension, written below.
    put(extensible ? 0xFFFE : format, 2);
    put(channels, 2);
    put(8000, 4);
    // Bytes a second, then bytes in one frame over all channels: 16-bit stereo gives 32000 and 4.
    put(8000U * channels * bits / 8, 4);
    put(static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(bits, 2);
    if (extensible) {
        put(22, 2);
        // The extension holds the valid bits, a speaker mask of 0 and a 16-byte format identifier.
        // Its first two bytes carry the format code, and the other 14 are left zero.
        put(bits, 2);
        put(0, 4);
        put(format, 2);
        for (int i = 0; i < 14; ++i)
            out.push_back(0);
    }
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(WavFile, ReadsEverySampleFormatToTheSameMonoSound)
{
    // Two frames: half scale, then minus a quarter; stereo files carry it on both channels.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    const float half = 0.5F;
    std::uint32_t halfBits = 0, quarterBits = 0;
    const float minusQuarter = -0.25F;
    // The bits of the floats are copied unchanged, as the file stores them in that form.
    std::memcpy(&halfBits, &half, 4);
    std::memcpy(&quarterBits, &minusQuarter, 4);
    auto le32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t> {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    };
    std::vector<std::uint8_t> floats = le32(halfBits);
    const auto q = le32(quarterBits);
    floats.insert(floats.end(), q.begin(), q.end());
    // Full scale is 128 for 8-bit samples, which are unsigned around 128: 192 gives 64 / 128 = 0.5
    // and 96 gives -32 / 128 = -0.25. The wider ones are signed, low byte first: 0x4000 is 16384 /
    // 32768 = 0.5 and 0xE000 is -8192 / 32768 = -0.25.
    const Case cases[] = {
        {"8-bit", header(1, 1, 8, {192, 96})},
        {"16-bit", header(1, 1, 16, {0x00, 0x40, 0x00, 0xE0})},
        {"16-bit stereo", header(1, 2, 16, {0x00, 0x40, 0x00, 0x40, 0x00, 0xE0, 0x00, 0xE0})},
        {"24-bit", header(1, 1, 24, {0, 0, 0x40, 0, 0, 0xE0})},
        {"32-bit", header(1, 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xE0})},
        {"32-bit float", header(3, 1, 32, floats)},
        {"extensible 16-bit", header(1, 1, 16, {0x00, 0x40, 0x00, 0xE0}, true)},
    };
    for (const Case& c : cases) {
        const auto read = readWav(c.file);
        ASSERT_TRUE(read) << c.name << ": " << read.failure().reason;
        EXPECT_EQ(read->sampleRate, 8000U) << c.name;
        ASSERT_EQ(read->samples.size(), 2U) << c.name;
        EXPECT_FLOAT_EQ(read->samples[0], 0.5F) << c.name;
        EXPECT_FLOAT_EQ(read->samples[1], -0.25F) << c.name;
    }
}

// The lip-sync maker's path: the codes straight from the file's frames are
// those of its sound decoded whole, and a sound too long for a lip-sync file
// is judged by its length, its data never read (here there is none).
TEST(WavFile, CodesFromTheFilesFramesAreThoseOfItsDecodedSound)
{
    std::vector<std::uint8_t> speech;
    for (int i = 0; i < 8000; ++i) {
        // Blocks of 400 steps alternate between swings of 60 and of 3 around 128. At 8000 Hz and
        // 20 frames a second a block of stereo frames fills exactly one lip-sync frame.
        const auto level = static_cast<std::uint8_t>(128 + (i / 400 % 2 == 0 ? (i % 2 ? 60 : -60) : (i % 2 ? 3 : -3)));
        speech.push_back(level);
        speech.push_back(static_cast<std::uint8_t>(255 - level));
    }
    // The same 16000 bytes are read as 8000 stereo frames of 8 bits and as 8000 mono frames of 16
    // bits, one second either way.
    for (const auto& file : {header(1, 2, 8, speech), header(1, 1, 16, speech)}) {
        const auto layout = demo::readWavLayout(file);
        ASSERT_TRUE(layout) << layout.failure().reason;
        const auto direct = demo::lipSyncCodesFromWav(*layout, 20);
        const auto sound = readWav(file);
        ASSERT_TRUE(sound);
        const auto decoded = lipSyncCodesFromSound(*sound, 20);
        ASSERT_TRUE(direct) << direct.failure().reason;
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*direct, *decoded);
        // Without this, two empty lists would count as equal and the test would prove nothing.
        EXPECT_FALSE(direct->empty());
    }

    // 8000 frames a second for 30000 s: 30000 codes at 1 a second, one more than a file holds.
    demo::WavLayout tooLong;
    tooLong.code = 1;
    tooLong.channels = 1;
    tooLong.bits = 8;
    tooLong.sampleRate = 8000;
    tooLong.frames = std::size_t {8000} * 30000;
    const auto refused = demo::lipSyncCodesFromWav(tooLong, 1);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.failure().reason.find("more than the 29999"), std::string::npos) << refused.failure().reason;
}

TEST(WavFile, FloatSamplesPastFullScaleClipAndNotANumberIsSilence)
{
    std::vector<std::uint8_t> data;
    // Infinity is expected as silence like the not-a-number value, while finite values past full
    // scale clip to 1 or -1.
    for (const float v : {2.0F, -7.5F, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    const auto read = readWav(header(3, 1, 32, data));
    ASSERT_TRUE(read) << read.failure().reason;
    EXPECT_EQ(read->samples, (std::vector<float> {1.0F, -1.0F, 0.0F, 0.0F}));
}

TEST(WavFile, RefusesWhatIsNoUsableWavWithAReason)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    const std::string text = "0 1 2 3 4 5 6 7 8 9\n";
    // Each refusal must come with its own reason, so a file turned away on other grounds fails the
    // case. The last file ends after the RIFF header and has no chunks.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", {text.begin(), text.end()}, "not a WAV file"},
        {"ADPCM", header(2, 1, 4, {1, 2, 3, 4}), "unsupported sample format"},
        {"12 bits", header(1, 1, 12, {1, 2, 3, 4}), "unsupported sample format"},
        {"no samples", header(1, 1, 16, {}), "no sound"},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no format chunk"},
    };
    for (const Case& c : cases) {
        const auto read = readWav(c.file);
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.failure().reason.find(c.reason), std::string::npos) << c.name << ": " << read.failure().reason;
        EXPECT_TRUE(read.value_or(Sound {}).samples.empty()) << c.name;
    }
}

TEST(WavFile, WrittenFilesReadBack)
{
    // The samples divide by 32768 without rounding, so the floats can be compared exactly: 16384
    // gives 0.5 and -32768 gives -1.
    const auto read = readWav(wavFileBytes({0, 16384, -32768}, 22050));
    ASSERT_TRUE(read) << read.failure().reason;
    EXPECT_EQ(read->sampleRate, 22050U);
    EXPECT_EQ(read->samples, (std::vector<float> {0.0F, 0.5F, -1.0F}));
}

} // namespace
