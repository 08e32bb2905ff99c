#pragma once
// Independent checks of an audio file: ffprobe for its format and ffmpeg for
// its samples, so the tests do not judge the writer by its own decoder.

#include <string>
#include <vector>

namespace audio_check {

struct FileFacts {
    bool readable = false;
    std::string codec;
    std::string profile;
    int sampleRate = 0;
    int channels = 0;
    std::string majorBrand;
    double duration = 0; // seconds, as the container reports it
};

FileFacts probe(const std::string& path);

// The file decoded to interleaved stereo at 44,100 Hz; empty when unreadable.
std::vector<float> decodeStereo(const std::string& path);

// One channel of interleaved SAMPLES.
std::vector<float> channel(const std::vector<float>& samples, int channels, int which);
// The middle LENGTH seconds of SAMPLES (one channel at RATE).
std::vector<float> middle(const std::vector<float>& samples, int rate, double length);

struct ToneFacts {
    double frequency = 0; // from zero crossings
    double levelDb = -200; // RMS in dB below full scale
    double purity = 0; // share of the power at FREQUENCY (Goertzel), 0..1
};

ToneFacts analyse(const std::vector<float>& samples, int rate, double expectedFrequency);

} // namespace audio_check
