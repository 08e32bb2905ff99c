// e2e-sound-match HEARD.wav EXPECTED.wav: where in what the loudspeaker played the expected
// sound lies, and how alike they are there. Prints "correlation C level L offset S": the
// normalised cross-correlation at its best offset (1: the same wave), the RMS of the heard
// sound over the expected one's length there divided by the expected one's RMS, and the
// offset in seconds. Both files at one sample rate (the caller resamples).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "WavFile.h"

namespace {

bool load(const char* path, demo::Sound& sound)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    const auto read = demo::readWav(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    if (!read) {
        std::fprintf(stderr, "e2e-sound-match: %s: %s\n", path, read.failure().reason.c_str());
        return false;
    }
    sound = *read;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    demo::Sound heard, expected;
    if (argc != 3 || !load(argv[1], heard) || !load(argv[2], expected))
        return 2;
    const auto& h = heard.samples;
    const auto& e = expected.samples;
    if (heard.sampleRate != expected.sampleRate || h.size() < e.size()) {
        std::fprintf(stderr, "e2e-sound-match: different rates, or the heard sound is the shorter\n");
        return 2;
    }
    double expectedEnergy = 0;
    for (const float v : e)
        expectedEnergy += static_cast<double>(v) * v;
    double best = -2, bestEnergy = 0;
    std::size_t bestOffset = 0;
    for (std::size_t offset = 0; offset + e.size() <= h.size(); ++offset) {
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < e.size(); ++i) {
            dot += static_cast<double>(h[offset + i]) * e[i];
            energy += static_cast<double>(h[offset + i]) * h[offset + i];
        }
        const double c = energy > 0 && expectedEnergy > 0 ? dot / std::sqrt(energy * expectedEnergy) : 0;
        if (c > best) {
            best = c;
            bestEnergy = energy;
            bestOffset = offset;
        }
    }
    const double level = expectedEnergy > 0 ? std::sqrt(bestEnergy / expectedEnergy) : 0;
    std::printf("correlation %.3f level %.3f offset %.3f\n", best, level,
        static_cast<double>(bestOffset) / heard.sampleRate);
    return 0;
}
