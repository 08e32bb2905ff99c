// Playback of a recording of 10 s, 10 min and 60 min: the time from
// "doPlayRec" (PlayRecording) to the first sample handed to the sound server,
// and the peak memory of playing it whole, against reading the whole file
// into memory first, side by side in one run. Needs the private PulseAudio
// server (scripts/pulse-test-daemon.sh, PULSE_SERVER) for the start times.
//
// The recordings are made once with ffmpeg in the form the recorder writes
// (AAC-LC in fragmented MPEG-4) and kept in $TMPDIR/gg-bench-recordings
// (the 60-minute one takes a few minutes to make).

#include "PulseTestServer.h"
#include "RecordingSession.h"

#include "platform/linux/audio/AudioFileDecoder.h"
#include "platform/linux/audio/PulseSound.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::linux_audio::AudioFile;

std::string recordingOf(int seconds)
{
    const fs::path directory = fs::temp_directory_path() / "gg-bench-recordings";
    fs::create_directories(directory);
    const fs::path path = directory / ("recording-" + std::to_string(seconds) + "s");
    if (fs::exists(path))
        return path.string();
    std::printf("making a %d s recording in %s ...\n", seconds, path.c_str());
    std::fflush(stdout);
    const fs::path partial = path.string() + ".partial";
    const std::string command = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration="
        + std::to_string(seconds) + " -ac 2 -c:a aac -aac_coder fast -b:a 128k -f ipod"
        + " -movflags +empty_moov+default_base_moof -frag_duration 1000000 '" + partial.string() + "' </dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    fs::rename(partial, path);
    return path.string();
}

// The process's resident memory and its peak since the last reset, in KiB.
long statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Extra peak memory (MiB) and time (s) of decoding the whole file, as the
// server would take it, in pieces or into one buffer.
struct DecodeCost {
    double peakMiB = 0;
    double seconds = 0;
};

DecodeCost decodeWhole(const std::string& path, bool intoMemory)
{
    const long before = statusField("VmRSS");
    resetPeakMemory();
    const auto begin = Clock::now();
    {
        auto decoder = AudioFile::open(path)->decoder();
        const std::size_t channels = std::size_t(decoder->channels());
        std::vector<float> all;
        std::vector<float> piece(4096 * channels);
        while (std::size_t got = decoder->read(piece.data(), 4096))
            if (intoMemory)
                all.insert(all.end(), piece.begin(), piece.begin() + std::ptrdiff_t(got * channels));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return {double(statusField("VmHWM") - before) / 1024, seconds};
}

// PlayRecording to the first frame handed to the server, in ms; the memory
// the process grew by while the first two seconds played, in MiB.
struct StartCost {
    double milliseconds = -1;
    double peakMiB = 0;
};

StartCost startPlaying(const std::string& path)
{
    RecordingSession session;
    fs::copy_file(path, session.recordingPath(), fs::copy_options::overwrite_existing);
    ::chmod(session.recordingPath().c_str(), 0600);
    const long before = statusField("VmRSS");
    resetPeakMemory();
    const auto begin = Clock::now();
    session.delegate().PlayRecording();
    auto* sound = dynamic_cast<platform::linux_audio::PulseSound*>(session.delegate().sound.get());
    if (!sound)
        return {};
    while (sound->deliveredFrames() == 0 && Clock::now() - begin < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    StartCost cost;
    cost.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    cost.peakMiB = double(statusField("VmHWM") - before) / 1024;
    session.delegate().StopPlayRecording();
    return cost;
}

// Each figure is taken in a process of its own (this program, run again with
// a mode), so that memory one measurement leaves behind is not counted in
// the next.
std::string measureInChild(const char* self, const char* mode, const std::string& path)
{
    const std::string command = std::string("'") + self + "' " + mode + " '" + path + "' 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe))
            output = line; // the last line holds the figures
        ::pclose(pipe);
    }
    return output;
}

int measure(const std::string& mode, const std::string& path)
{
    if (mode == "start") {
        const StartCost cost = startPlaying(path);
        std::printf("%f %f\n", cost.milliseconds, cost.peakMiB);
    } else if (mode == "open") {
        const auto begin = Clock::now();
        auto decoder = AudioFile::open(path)->decoder();
        std::printf("%f\n", std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    } else {
        const DecodeCost cost = decodeWhole(path, mode == "whole");
        std::printf("%f %f\n", cost.peakMiB, cost.seconds);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3)
        return measure(argv[1], argv[2]);
    const bool server = pulse_test::serverReachable();
    if (!server)
        std::printf("no PulseAudio server through PULSE_SERVER: start times are skipped\n");
    std::printf("%-8s %10s %12s %12s | %13s %13s %8s | %13s\n", "length", "open (ms)", "start (ms)", "2 s play MiB",
        "streamed MiB", "whole MiB", "ratio", "whole-first s");
    for (int seconds : {10, 600, 3600}) {
        const std::string path = recordingOf(seconds);
        if (path.empty()) {
            std::printf("could not make the %d s recording\n", seconds);
            return 1;
        }
        double openMs = 0, startMs = -1, playMiB = 0, streamedMiB = 0, streamedSeconds = 0, wholeMiB = 0,
               wholeSeconds = 0;
        std::sscanf(measureInChild(argv[0], "open", path).c_str(), "%lf", &openMs);
        if (server)
            std::sscanf(measureInChild(argv[0], "start", path).c_str(), "%lf %lf", &startMs, &playMiB);
        std::sscanf(measureInChild(argv[0], "streamed", path).c_str(), "%lf %lf", &streamedMiB, &streamedSeconds);
        std::sscanf(measureInChild(argv[0], "whole", path).c_str(), "%lf %lf", &wholeMiB, &wholeSeconds);
        std::printf("%5d s  %10.2f %12.2f %12.1f | %13.1f %13.1f %7.0fx | %13.3f\n", seconds, openMs, startMs, playMiB,
            streamedMiB, wholeMiB, wholeMiB / std::max(streamedMiB, 0.1), wholeSeconds);
    }
    std::printf("open: opening the file and decoding its first audio; start: PlayRecording to the first frame at\n"
                "the server; 2 s play: memory grown while it played 2 s; streamed / whole: extra peak memory of\n"
                "decoding the whole file in pieces (as playback does) / into one buffer first; whole-first s: the\n"
                "time that whole decode takes, which a playback filled first would wait before its first sample.\n");
    return 0;
}
