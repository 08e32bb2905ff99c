// The WAV reader on arbitrary bytes, and the lip-sync codes of whatever it reads: a
// reason or a sound, never both, every code an opening the courses know, and the codes
// read straight from the file's frames (the lip-sync maker's way) the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "SpeechLipSync.h"
#include "WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = demo::readWav(std::span(data, size));
    if (read.error) {
        if (!read.sound.samples.empty())
            std::abort();
        return 0;
    }
    if (read.sound.samples.empty() || read.sound.sampleRate == 0)
        std::abort();
    const int fps = size > 0 ? 1 + data[0] % demo::kMostFramesPerSecond : 20;
    const auto made = demo::lipSyncCodesFromSound(read.sound, fps);
    for (const std::uint8_t code : made.codes) {
        if (code > demo::kWidestMouth)
            std::abort();
    }
    const auto layout = demo::readWavLayout(std::span(data, size));
    if (layout.error || layout.layout.frames != read.sound.samples.size())
        std::abort();
    const auto direct = demo::lipSyncCodesFromWav(layout.layout, fps);
    if (direct.codes != made.codes || direct.error.has_value() != made.error.has_value())
        std::abort();
    return 0;
}
