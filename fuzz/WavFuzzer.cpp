// The WAV reader on arbitrary bytes, and the lip-sync codes of whatever it reads: a
// sound has samples and a rate, and every code is an opening the courses know.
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
    return 0;
}
