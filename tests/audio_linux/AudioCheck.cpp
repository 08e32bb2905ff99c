/*
 * Runs the ffprobe and ffmpeg command-line tools on an audio file and turns their output into
 * facts and samples that tests can compare. Decoded samples are meant to flow on through
 * channel(), which picks one side, and middle(), which trims the ends, into analyse(), which
 * measures level, frequency and purity. Failures raise no error: a tool that cannot run or cannot
 * read the file gives empty output, which becomes default facts or an empty sample list.
 */
#include "AudioCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>
#include <numbers>

namespace audio_check {

namespace {

// Makes a path one shell word. Inside single quotes only the quote itself is special, so it closes
// the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The exit status is dropped, so callers judge success by the output alone. Bytes are appended by
// count, which keeps the zero bytes of binary samples.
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

} // namespace

FileFacts probe(const std::string& path)
{
    // The chosen output format prints one key=value pair per line without section headers, which
    // is what the loop below splits.
    std::string text = run("ffprobe -v error -select_streams a:0 -show_entries "
                           "stream=codec_name,profile,sample_rate,channels:format=duration:format_tags=major_brand "
                           "-of default=noprint_wrappers=1 " + quoted(path) + " 2>/dev/null");
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        std::size_t equals = line.find('=');
        // Only the first equals sign separates, so a value may contain more of them.
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    FileFacts facts;
    facts.codec = values["codec_name"];
    // Looking up a key that was not printed yields empty text, so a missing codec name marks the
    // file unreadable, and missing numbers become 0.
    facts.readable = !facts.codec.empty();
    facts.profile = values["profile"];
    facts.sampleRate = std::atoi(values["sample_rate"].c_str());
    facts.channels = std::atoi(values["channels"].c_str());
    facts.majorBrand = values["TAG:major_brand"];
    facts.duration = std::atof(values["duration"].c_str());
    return facts;
}

std::vector<float> decodeStereo(const std::string& path)
{
    std::string bytes = run("ffmpeg -v error -i " + quoted(path) + " -f f32le -ac 2 -ar 44100 - 2>/dev/null");
    // The division drops an incomplete sample at the end, and the copy below then takes only whole
    // floats. The bytes are little-endian, as the host's floats must be too.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::vector<float> channel(const std::vector<float>& samples, int channels, int which)
{
    std::vector<float> out;
    // Takes every CHANNELS-th sample from WHICH on: for stereo and WHICH 1 these are 1, 3, 5.
    // CHANNELS must be above zero, or the loop would not advance.
    for (std::size_t i = std::size_t(which); i < samples.size(); i += std::size_t(channels))
        out.push_back(samples[i]);
    return out;
}

std::vector<float> middle(const std::vector<float>& samples, int rate, double length)
{
    // Input shorter than LENGTH is returned whole. Otherwise both ends lose the same amount:
    // 44,100 samples at rate 44,100 and 0.5 seconds give count 22,050 and first 11,025.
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
    std::size_t crossings = 0;
    std::size_t firstCrossing = 0;
    std::size_t lastCrossing = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        power += double(samples[i]) * samples[i];
        // Only upward crossings count, so a pure tone gives one per period.
        if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    power /= double(samples.size());
    // Silence has no logarithm and gets the floor of -200. A full-scale sine has a mean power of
    // 0.5 and so reads about -3 dB, not 0.
    facts.levelDb = power > 0 ? 10 * std::log10(power) : -200;
    // N crossings enclose N - 1 periods. Crossings at 100, 200 and 300 at rate 44,100 give 2 *
    // 44,100 / 200 = 441 Hz.
    if (crossings > 1)
        facts.frequency = double(crossings - 1) * rate / double(lastCrossing - firstCrossing);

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
    // For a pure sine in the bin both the numerator and 2 * power come to A^2, so the ratio is 1.
    // Silence is answered with 0 to avoid dividing by zero.
    facts.purity = power > 0 ? (binPower / (n * n / 4)) / (2 * power) : 0;
    return facts;
}

} // namespace audio_check
