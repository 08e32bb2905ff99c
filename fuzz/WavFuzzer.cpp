// The WAV reader on arbitrary bytes, and the lip-sync codes of whatever it reads: a
// sound has samples and a rate, every code is an opening the courses know, and the codes
// read straight from the file's frames (the lip-sync maker's way) are the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "SpeechLipSync.h"
#include "WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = demo::readWav(std::span(data, size));
    if (!read)
        return 0;
    if (read->samples.empty() || read->sampleRate == 0)
        std::abort();
    const int fps = size > 0 ? 1 + data[0] % demo::kMostFramesPerSecond : 20;
    const auto made = demo::lipSyncCodesFromSound(*read, fps);
    for (const std::uint8_t code : made.value_or(std::vector<std::uint8_t> {})) {
        if (code > demo::kWidestMouth)
            std::abort();
    }
    const auto layout = demo::readWavLayout(std::span(data, size));
    if (!layout || layout->frames != read->samples.size())
        std::abort();
    const auto direct = demo::lipSyncCodesFromWav(*layout, fps);
    if (bool(direct) != bool(made)
        || direct.value_or(std::vector<std::uint8_t> {}) != made.value_or(std::vector<std::uint8_t> {}))
        std::abort();
    return 0;
}
