// Reading a recording back a piece at a time: the same samples as a whole
// decode by ffmpeg, for a complete file, one cut off mid-recording and any
// piece size, and always the file that was opened. Needs no sound server.

#include "AudioCheck.h"

#include "platform/linux/audio/AudioFileDecoder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::linux_audio::AudioFile;

// Collects a decoder's samples by reading up to piece frames at a time until a read gives 0 or
// fewer frames than asked, both taken as the end. The decoder counts frames while the buffer
// counts samples: 1024 frames of stereo need 2048 floats.
std::vector<float> readAll(platform::linux_audio::AudioFileDecoder& decoder, std::size_t piece)
{
    std::vector<float> all;
    std::vector<float> buffer(piece * std::size_t(decoder.channels()));
    while (std::size_t got = decoder.read(buffer.data(), piece)) {
        all.insert(all.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(got * std::size_t(decoder.channels())));
        if (got < piece)
            break;
    }
    return all;
}

class AudioFileDecoding : public ::testing::Test {
protected:
    const test_support::TempFolder folder {"gg-decode"};
    // Built from folder, so it must stay declared after it.
    const fs::path root = folder.path();
};

TEST_F(AudioFileDecoding, PiecesGiveWhatAWholeDecodeGives)
{
    const fs::path complete = root / "complete";
    ASSERT_TRUE(audio_check::writeToneM4a(complete.string(), 3.0, 1000, 44100, 2));
    // A recording whose writer was killed: the last fragment and the index
    // at the end are missing.
    const fs::path cut = root / "cut";
    fs::copy_file(complete, cut);
    // Two thirds of the bytes of a 3 second tone hold roughly 2 seconds, so the 1.5 asked for
    // below leaves a margin.
    fs::resize_file(cut, fs::file_size(complete) * 2 / 3);

    struct Case {
        const fs::path& file;
        double minimumSeconds;
    };
    for (const Case& c : {Case {complete, 3.0}, Case {cut, 1.5}}) {
        const std::vector<float> expected = audio_check::decodeStereo(c.file.string());
        // Guards against two empty decodes comparing equal: the complete file must give more than
        // 264,600 samples.
        ASSERT_GT(expected.size(), std::size_t(c.minimumSeconds * 44100 * 2)) << c.file;
        auto file = AudioFile::open(c.file.string());
        ASSERT_NE(file, nullptr);
        for (std::size_t piece : {1, 333, 1024, 4096, 100000}) {
            SCOPED_TRACE(c.file.string() + ", pieces of " + std::to_string(piece));
            // A new decoder for each piece size, so that reading starts over at the beginning.
            auto decoder = file->decoder();
            ASSERT_NE(decoder, nullptr);
            EXPECT_EQ(decoder->rate(), 44100);
            EXPECT_EQ(decoder->channels(), 2);
            const std::vector<float> got = readAll(*decoder, piece);
            ASSERT_EQ(got.size(), expected.size());
            float worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
                worst = std::max(worst, std::abs(got[i] - expected[i]));
            EXPECT_LT(worst, 1e-4f);
            // Room for one stereo frame: reading on after the end must keep giving 0.
            float none[2];
            EXPECT_EQ(decoder->read(none, 1), 0u) << "more after the end";
        }
    }
}

TEST_F(AudioFileDecoding, AnOpenedFileIsReadAsItWasWhateverBecomesOfItsName)
{
    const fs::path path = root / "GRhymeRockets2014";
    ASSERT_TRUE(audio_check::writeToneM4a(path.string(), 1.0, 500, 44100, 2));
    auto file = AudioFile::open(path.string());
    ASSERT_NE(file, nullptr);
    // The new file under the old name differs in length, pitch and channel count, so each check
    // below would notice if it were read instead.
    fs::remove(path);
    ASSERT_TRUE(audio_check::writeToneM4a(path.string(), 2.0, 2000, 44100, 1));

    // The second round shows that a later decoder, too, starts at the beginning of the opened
    // file.
    for (int round = 0; round < 2; ++round) {
        auto decoder = file->decoder();
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->channels(), 2);
        const std::vector<float> heard = readAll(*decoder, 4096);
        EXPECT_NEAR(double(heard.size()) / 2 / 44100, 1.0, 0.1);
        EXPECT_GT(audio_check::analyse(audio_check::middle(audio_check::channel(heard, 2, 0), 44100, 0.5), 44100, 500)
                      .purity,
            0.9);
    }
}

} // namespace
