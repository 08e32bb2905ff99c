/*
 * Measures the loudness of each movie frame of a sound and scales it to mouth openings. Both
 * public functions hand codesOf a way to fetch sample i, one from decoded samples and the other
 * from the WAV bytes, so the same arithmetic serves both. It needs two passes: the loudest frame
 * must be known before a level can become a code.
 */
#include "SpeechLipSync.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "LipSyncFile.h"

namespace demo {

namespace {

// The RMS of samples [from, to) in dB, where full scale is 0. The range must not be empty, as its
// length is the divisor.
template<typename SampleAt>
double rmsDb(const SampleAt& sampleAt, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double sample = sampleAt(i);
        sum += sample * sample;
    }
    const double rms = std::sqrt(sum / static_cast<double>(to - from));
    // The logarithm of zero has no finite value, so digital silence gets a level far below the
    // shut threshold.
    return rms > 0 ? 20.0 * std::log10(rms) : -1000.0;
}

// The codes of COUNT samples at RATE, SAMPLE_AT(i) giving each: the count of
// codes is judged before a sample is asked for, and no sample is kept.
template<typename SampleAt>
platform::Result<std::vector<std::uint8_t>> codesOf(std::size_t count, std::uint32_t sampleRate, int framesPerSecond,
    const SampleAt& sampleAt)
{
    if (framesPerSecond < 1 || framesPerSecond > kMostFramesPerSecond)
        return platform::Failure {
            "the frame rate must be 1 to " + std::to_string(kMostFramesPerSecond) + " frames a second"};
    const auto rate = static_cast<std::uint64_t>(sampleRate);
    const auto fps = static_cast<std::uint64_t>(framesPerSecond);
    // Frame i covers samples [i * rate / fps, (i + 1) * rate / fps): no drift over a long sound.
    const std::size_t frames = static_cast<std::size_t>((count * fps + rate - 1) / rate);
    if (frames > kMostLipSyncCodes)
        return platform::Failure {"the sound lasts " + std::to_string(frames) + " frames, more than the "
            + std::to_string(kMostLipSyncCodes) + " a lip-sync file holds"};
    std::vector<double> levels(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // At 22050 Hz and 12 frames a second a frame is 1837.5 samples: frame 0 takes 0 to 1836,
        // frame 1 takes 1837 to 3674. The end is held to count for a partial last frame.
        const auto from = static_cast<std::size_t>(i * rate / fps);
        const auto to = std::min(count, static_cast<std::size_t>((i + 1) * rate / fps));
        // With fewer samples a second than frames, some frames hold no sample and count as silent.
        levels[i] = to > from ? rmsDb(sampleAt, from, to) : -1000.0;
    }
    const double loudest = levels.empty() ? -1000.0 : *std::max_element(levels.begin(), levels.end());
    std::vector<std::uint8_t> codes;
    codes.reserve(frames);
    for (const double level : levels) {
        if (level < kMouthShutBelowDb) {
            codes.push_back(0);
            continue;
        }
        const double span = loudest - kMouthShutBelowDb;
        // With the loudest frame at -9 dB, a frame at -27 has share 18 / 36 = 0.5 and code 1 + 4 =
        // 5. If the loudest is exactly at the threshold the span is 0, and the share of 1 avoids
        // dividing by it.
        const double share = span > 0 ? (level - kMouthShutBelowDb) / span : 1.0;
        codes.push_back(static_cast<std::uint8_t>(1 + std::lround(share * (kWidestMouth - 1))));
    }
    return codes;
}

} // namespace

platform::Result<std::vector<std::uint8_t>> lipSyncCodesFromSound(const Sound& sound, int framesPerSecond)
{
    return codesOf(sound.samples.size(), sound.sampleRate, framesPerSecond,
        [&sound](std::size_t i) { return static_cast<double>(sound.samples[i]); });
}

platform::Result<std::vector<std::uint8_t>> lipSyncCodesFromWav(const WavLayout& layout, int framesPerSecond)
{
    return codesOf(layout.frames, layout.sampleRate, framesPerSecond,
        [&layout](std::size_t i) { return static_cast<double>(mixedFrame(layout, i)); });
}

} // namespace demo
