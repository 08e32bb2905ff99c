#include "SpeechLipSync.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "LipSyncFile.h"

namespace demo {

namespace {

double rmsDb(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / static_cast<double>(to - from));
    return rms > 0 ? 20.0 * std::log10(rms) : -1000.0;
}

} // namespace

platform::Result<std::vector<std::uint8_t>> lipSyncCodesFromSound(const Sound& sound, int framesPerSecond)
{
    if (framesPerSecond < 1 || framesPerSecond > kMostFramesPerSecond)
        return platform::Failure {
            "the frame rate must be 1 to " + std::to_string(kMostFramesPerSecond) + " frames a second"};
    const std::size_t count = sound.samples.size();
    const auto rate = static_cast<std::uint64_t>(sound.sampleRate);
    const auto fps = static_cast<std::uint64_t>(framesPerSecond);
    // Frame i covers samples [i * rate / fps, (i + 1) * rate / fps): no drift over a long sound.
    const std::size_t frames = static_cast<std::size_t>((count * fps + rate - 1) / rate);
    if (frames > kMostLipSyncCodes)
        return platform::Failure {"the sound lasts " + std::to_string(frames) + " frames, more than the "
            + std::to_string(kMostLipSyncCodes) + " a lip-sync file holds"};
    std::vector<double> levels(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto from = static_cast<std::size_t>(i * rate / fps);
        const auto to = std::min(count, static_cast<std::size_t>((i + 1) * rate / fps));
        levels[i] = to > from ? rmsDb(sound.samples, from, to) : -1000.0;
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
        const double share = span > 0 ? (level - kMouthShutBelowDb) / span : 1.0;
        codes.push_back(static_cast<std::uint8_t>(1 + std::lround(share * (kWidestMouth - 1))));
    }
    return codes;
}

} // namespace demo
