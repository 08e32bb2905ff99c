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

struct Sound {
    std::uint32_t sampleRate = 0;
    std::vector<float> samples; // mono, full scale -1..1
};

// The sound, or why the bytes are no WAV file this reader takes.
platform::Result<Sound> readWav(std::span<const std::uint8_t> bytes);

// A WAV file of 16-bit mono PCM, as the tests and the build's tools write one.
std::vector<std::uint8_t> wavFileBytes(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate);

} // namespace demo
