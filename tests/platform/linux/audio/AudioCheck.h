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

// Writes a 16-bit PCM WAV file of a sine on every channel.
void writeToneWav(const std::string& path, double seconds, double frequency, int rate, int channels);

// Writes AAC-LC in an MPEG-4 audio file (brand M4A, fragmented as the
// recordings are) of a sine on every channel, made by ffmpeg. False when
// ffmpeg failed.
bool writeToneM4a(const std::string& path, double seconds, double frequency, int rate, int channels);

// The file decoded to interleaved stereo at 44,100 Hz; empty when unreadable.
std::vector<float> decodeStereo(const std::string& path);

// One channel of interleaved SAMPLES.
std::vector<float> channel(const std::vector<float>& samples, int channels, int which);
// The middle LENGTH seconds of SAMPLES (one channel at RATE).
std::vector<float> middle(const std::vector<float>& samples, int rate, double length);

struct ToneFacts {
    double frequency = 0; // from zero crossings over the whole span
    // The median of the same over 100 ms windows: what a sink monitor is
    // judged by, since the server may skip a few milliseconds when a stream
    // joins a running sink.
    double windowedFrequency = 0;
    // The lowest and highest of the windows' frequencies.
    double lowestWindowFrequency = 0;
    double highestWindowFrequency = 0;
    double levelDb = -200; // RMS in dB below full scale
    double purity = 0; // share of the power at FREQUENCY (Goertzel), 0..1
};

ToneFacts analyse(const std::vector<float>& samples, int rate, double expectedFrequency);

} // namespace audio_check
