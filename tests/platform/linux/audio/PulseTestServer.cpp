/*
 * Drives the test server in two ways: shell calls to pactl check that it answers and switch its
 * default source, while blocking streams of PulseAudio's simple API play and record sound. A
 * feeder writes its sine from a thread of its own, so a test can record or play meanwhile; record
 * holds its caller until the samples are in. The streams name no server and so follow
 * PULSE_SERVER. A stream that cannot be opened gives an unstarted feeder or an empty recording,
 * which the caller has to check.
 */
#include "PulseTestServer.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace pulse_test {

namespace {

constexpr int kRate = 44100;

// Returns what the command printed, without trailing newlines and spaces, so that a name can be
// put straight into another command. It is empty when the command could not be run or printed
// nothing.
std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

} // namespace

bool serverReachable()
{
    // Without the variable pactl would look for the user's usual server, and the tests would play
    // into it and change its default source.
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        return false;
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

ToneFeeder::ToneFeeder(const std::string& sink, double frequency, float amplitude)
{
    pa_sample_spec sampleFormat {PA_SAMPLE_FLOAT32NE, kRate, 1};
    int error = 0;
    // A quarter of a second queued: on a busy machine a shorter feed runs dry,
    // and the gap would be blamed on the recorder.
    const std::uint32_t queued = kRate * sizeof(float) / 4;
    // Only the second field, the target length, is set: 44100 * 4 / 4 = 44100 bytes, or 11025 mono
    // frames. The value -1 leaves a field to the server.
    pa_buffer_attr attributes {std::uint32_t(-1), queued, std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1)};
    pa_simple* stream = pa_simple_new(nullptr, "tone feeder", PA_STREAM_PLAYBACK, sink.c_str(), "tone", &sampleFormat,
        nullptr, &attributes, &error);
    if (!stream)
        return;
    m_started = true;
    m_thread = std::thread([this, stream, frequency, amplitude] {
        std::vector<float> block(441);
        std::uint64_t n = 0;
        while (!m_stop) {
            // n runs on across blocks, so the sine has no jump in phase where one 10 ms block
            // meets the next.
            for (float& sample : block)
                sample = amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(n++) / kRate));
            int writeError = 0;
            // The write blocks while the queue is full, which paces the loop to real time.
            if (pa_simple_write(stream, block.data(), block.size() * sizeof(float), &writeError) < 0)
                break;
        }
        pa_simple_free(stream);
    });
}

ToneFeeder::~ToneFeeder()
{
    // The flag must be set before the join, as the thread otherwise leaves its loop only on a
    // write error.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<float> record(const std::string& source, double seconds)
{
    pa_sample_spec sampleFormat {PA_SAMPLE_FLOAT32NE, kRate, 1};
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "monitor check", PA_STREAM_RECORD, source.c_str(), "check",
        &sampleFormat, nullptr, nullptr, &error);
    std::vector<float> samples(std::size_t(seconds * kRate));
    if (!stream)
        return {};
    // Blocks until the whole buffer is filled, so 0.5 s gives exactly 22050 samples; on an error
    // the result is empty, never partly filled.
    if (pa_simple_read(stream, samples.data(), samples.size() * sizeof(float), &error) < 0)
        samples.clear();
    pa_simple_free(stream);
    return samples;
}

// The current default is read in the initialiser, before the body replaces it.
DefaultSource::DefaultSource(const std::string& source) : m_previous(run("pactl get-default-source 2>/dev/null"))
{
    if (std::system(("pactl set-default-source " + source + " >/dev/null 2>&1").c_str()) != 0)
        ADD_FAILURE() << "cannot make " << source << " the default source";
}

DefaultSource::~DefaultSource()
{
    if (!m_previous.empty())
        if (std::system(("pactl set-default-source " + m_previous + " >/dev/null 2>&1").c_str()) != 0)
            ADD_FAILURE() << "cannot put back the default source " << m_previous;
}

} // namespace pulse_test
