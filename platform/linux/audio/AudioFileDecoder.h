#pragma once
// Reads a whole audio file into memory as interleaved float samples at the
// file's own rate and channel count.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::linux_audio {

struct DecodedAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved

    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

// None when the file cannot be read or holds no audio.
std::shared_ptr<const DecodedAudio> decodeAudioFile(const std::string& path);

} // namespace platform::linux_audio
