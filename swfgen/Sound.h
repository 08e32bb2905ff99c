#pragma once
// Event sounds: uncompressed 16-bit samples in a DefineSound, and the export names by which
// a script's Sound.attachSound finds them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tags.h"

namespace swfgen {

struct PcmSound {
    std::uint32_t sampleRate = 22050; // 5512, 11025, 22050 or 44100: the rates SWF can name
    std::vector<std::int16_t> samples; // mono
};

// Format 3 (uncompressed, little-endian). Throws std::invalid_argument for another rate.
Tag defineSoundTag(std::uint16_t id, const PcmSound& sound);

// Characters by name, for attachSound and attachMovie.
Tag exportAssetsTag(const std::vector<std::pair<std::uint16_t, std::string>>& names);

} // namespace swfgen
