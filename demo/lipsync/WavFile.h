#pragma once
// The sound of a WAV file, as the lip-sync maker and the lesson course read it: integer PCM
// of 8, 16, 24 or 32 bits or 32-bit floating point, any rate, channels mixed to one.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace demo {

// Larger files are refused before they are read: a course's words and sentences are short,
// and a mistaken argument (a film, a disk image) should not be loaded whole.
constexpr std::size_t kLargestWavFile = std::size_t {256} * 1024 * 1024;

// Where a WAV file's sound lies in its bytes and how its frames are laid
// out, read from the headers alone: a file's length can be judged before a
// sample of it is decoded.
struct WavLayout {
    std::uint16_t code = 0; // 1 integer PCM, 3 floating point
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
    std::span<const std::uint8_t> data; // whole frames only
    std::size_t frames = 0;
};

// The layout, or why the bytes are no WAV file this reader takes.
platform::Result<WavLayout> readWavLayout(std::span<const std::uint8_t> bytes);

// Frame FRAME of LAYOUT, its channels mixed to one, full scale -1..1.
float mixedFrame(const WavLayout& layout, std::size_t frame);

struct Sound {
    std::uint32_t sampleRate = 0;
    std::vector<float> samples; // mono, full scale -1..1
};

// The sound, or why the bytes are no WAV file this reader takes. Every frame
// decoded: four bytes of memory a frame, whatever the file's.
platform::Result<Sound> readWav(std::span<const std::uint8_t> bytes);

// A WAV file of 16-bit mono PCM, as the tests and the build's tools write one.
std::vector<std::uint8_t> wavFileBytes(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate);

} // namespace demo
