/*
 * Makes test tones, reads facts about audio files and measures whether decoded sound is the
 * expected tone. Compressed files are written, probed and decoded by the ffmpeg and ffprobe
 * command-line tools, which must be on the path; WAV files are built byte by byte here. A check
 * usually decodes a file, picks one channel, trims it to its middle and hands it to the analysis,
 * which expects samples of a single channel.
 */
#include "AudioCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>

namespace audio_check {

namespace {

// Wraps a path for the shell. Inside single quotes only the quote itself is special, so it closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Returns what the command printed, and empty text if it could not be started. The exit status is
// not passed on, so callers judge by the output.
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

// Counts the steps from below zero to zero or above. N crossings enclose N - 1 cycles: at rate
// 44100, crossings at samples 100, 200 and 300 give 2 * 44100 / 200 = 441 Hz. Fewer than two give
// 0.
double crossingFrequency(const float* samples, std::size_t count, int rate)
{
    std::size_t crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0;
}

} // namespace

FileFacts probe(const std::string& path)
{
    std::string text = run("ffprobe -v error -select_streams a:0 -show_entries "
                           "stream=codec_name,profile,sample_rate,channels:format=duration:format_tags=major_brand "
                           "-of default=noprint_wrappers=1 "
        + quoted(path) + " 2>/dev/null");
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        std::size_t equals = line.find('=');
        // Splits at the first equals sign, so a value may contain more of them.
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    FileFacts facts;
    facts.codec = values["codec_name"];
    // A file without a decodable audio stream prints no codec name; missing entries read as empty
    // text, and the numbers then become 0.
    facts.readable = !facts.codec.empty();
    facts.profile = values["profile"];
    facts.sampleRate = std::atoi(values["sample_rate"].c_str());
    facts.channels = std::atoi(values["channels"].c_str());
    facts.majorBrand = values["TAG:major_brand"];
    facts.duration = std::atof(values["duration"].c_str());
    return facts;
}

void writeToneWav(const std::string& path, double seconds, double frequency, int rate, int channels)
{
    // Half a second at 44100 is 22050 frames; in stereo, with two bytes a sample, that makes 88200
    // data bytes.
    const std::uint32_t frames = std::uint32_t(seconds * rate);
    const std::uint32_t dataBytes = frames * std::uint32_t(channels) * 2;
    std::string bytes;
    // Appends the low byte first, as WAV requires, whatever the machine's own byte order: 0x1234
    // in two bytes becomes 34 12.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xff);
    };
    bytes += "RIFF";
    // The size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk with
    // its header and 8 for the data header make 36.
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(std::uint32_t(channels), 2);
    put(std::uint32_t(rate), 4);
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100.
    put(std::uint32_t(rate * channels * 2), 4);
    put(std::uint32_t(channels * 2), 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A peak of 16000 is just under half of the 16-bit range, so the tone can't clip.
        auto sample = std::int16_t(std::lround(16000 * std::sin(2 * std::numbers::pi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            put(std::uint16_t(sample), 2);
    }
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

bool writeToneM4a(const std::string& path, double seconds, double frequency, int rate, int channels)
{
    // The command's own output is thrown away and ok is echoed only on success, which is how the
    // result gets through run.
    const std::string command = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=" + std::to_string(frequency)
        + ":sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) + "' -ac "
        + std::to_string(channels) + " -c:a aac -aac_coder fast -b:a 128k -f ipod"
        + " -movflags +empty_moov+default_base_moof -frag_duration 1000000 " + quoted(path)
        + " </dev/null >/dev/null 2>&1 && echo ok";
    return run(command) == "ok\n";
}

std::vector<float> decodeStereo(const std::string& path)
{
    std::string bytes = run("ffmpeg -v error -i " + quoted(path) + " -f f32le -ac 2 -ar 44100 - 2>/dev/null");
    // The division drops an incomplete float at the end, and the copy below then stays within both
    // buffers.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// Picks every channels-th value from interleaved samples, beginning at which. Needs channels of at
// least 1 and which from 0 to channels - 1.
std::vector<float> channel(const std::vector<float>& samples, int channels, int which)
{
    std::vector<float> out;
    for (std::size_t i = std::size_t(which); i < samples.size(); i += std::size_t(channels))
        out.push_back(samples[i]);
    return out;
}

std::vector<float> middle(const std::vector<float>& samples, int rate, double length)
{
    // Input shorter than the wanted length comes back whole. One second at 44100 trimmed to half a
    // second keeps 22050 samples from index 11025, away from effects at the ends.
    std::size_t count = std::min(samples.size(), std::size_t(length * rate));
    std::size_t first = (samples.size() - count) / 2;
    return {samples.begin() + std::ptrdiff_t(first), samples.begin() + std::ptrdiff_t(first + count)};
}

ToneFacts analyse(const std::vector<float>& samples, int rate, double expectedFrequency)
{
    ToneFacts facts;
    if (samples.size() < 2)
        return facts;
    double power = 0;
    for (float sample : samples)
        power += double(sample) * sample;
    power /= double(samples.size());
    // Relative to a mean power of 1, so a sine of amplitude 1, with mean power 0.5, reads about -3
    // dB. Silence gets -200, as its logarithm is not finite.
    facts.levelDb = power > 0 ? 10 * std::log10(power) : -200;
    facts.frequency = crossingFrequency(samples.data(), samples.size(), rate);
    std::vector<double> windows;
    // A tenth of a second, 4410 samples at 44100. An incomplete window at the end is left out, and
    // a short dropout shows up in the lowest window even when the overall frequency looks right.
    const std::size_t window = std::size_t(rate / 10);
    for (std::size_t start = 0; start + window <= samples.size(); start += window)
        windows.push_back(crossingFrequency(samples.data() + start, window, rate));
    if (!windows.empty()) {
        // These are iterators into windows, so both must be read before nth_element below reorders
        // it.
        auto [lowest, highest] = std::minmax_element(windows.begin(), windows.end());
        facts.lowestWindowFrequency = *lowest;
        facts.highestWindowFrequency = *highest;
        std::nth_element(windows.begin(), windows.begin() + std::ptrdiff_t(windows.size() / 2), windows.end());
        // The median, or the upper of the two middle values for an even count, so a few disturbed
        // windows don't shift it.
        facts.windowedFrequency = windows[windows.size() / 2];
    }

    // Goertzel: the power in the expected bin against the total.
    const double omega = 2 * std::numbers::pi * expectedFrequency / rate;
    const double coefficient = 2 * std::cos(omega);
    double s1 = 0;
    double s2 = 0;
    for (float sample : samples) {
        double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double binPower = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A pure sine of amplitude A gives a bin power of (A N / 2)^2 and a mean power of A^2 / 2.
    const double n = double(samples.size());
    // Scaled so that a pure tone at the expected frequency gives about 1: with amplitude 0.5, 0.25
    // / (2 * 0.125) = 1. A second tone of equal strength elsewhere brings it down to about 0.5.
    facts.purity = power > 0 ? (binPower / (n * n / 4)) / (2 * power) : 0;
    return facts;
}

} // namespace audio_check
