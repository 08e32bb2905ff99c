// The Linux audio layer under the recorder: the input procedure's cost per
// block and its heap allocations on the capture thread (there must be none),
// AAC encoding speed, and the time from StopRecording, or from the
// application's end mid-recording, to a complete file.
// All but the encoding speed need the private PulseAudio server
// (scripts/pulse-test-daemon.sh, PULSE_SERVER).

#include "PulseTestServer.h"
#include "RecordingSession.h"

#include "platform/Application.h"
#include "platform/AudioToolbox.h"
#include "platform/Result.h"
#include "platform/linux/audio/AacExtAudioFile.h"
#include "platform/linux/audio/AacFileWriter.h"
#include "platform/linux/audio/HalInputUnit.h"
#include "recording/DCAudioFileRecorder.h"
#include "tests/support/AacFormat.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)
#define GG_COUNT_ALLOCATIONS 1
#endif

namespace {

thread_local bool t_counting = false;
std::atomic<long> g_allocations {0};

void countAllocation()
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

#if GG_COUNT_ALLOCATIONS
// Every C and C++ allocation made on a counting thread passes through here.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    countAllocation();
    return __libc_realloc(block, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    countAllocation();
    *block = __libc_memalign(alignment, size);
    return *block ? 0 : 12; // ENOMEM
}
}
#endif

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

std::vector<float> toneBlock(std::size_t frames, std::size_t channels, double rate)
{
    std::vector<float> block(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c)
            block[i * channels + c] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000 * double(i) / rate));
    return block;
}

bool skipWithoutServer(benchmark::State& state)
{
    if (pulse_test::serverReachable())
        return false;
    state.SkipWithError("no PulseAudio server reachable through PULSE_SERVER (scripts/pulse-test-daemon.sh start DIR)");
    return true;
}

// One block handed to the configured recorder as the capture would: the
// unit's block dispatch, AudioInputProc, AudioUnitRender and
// ExtAudioFileWriteAsync into the file's ring, with the writer thread
// encoding behind it.
void BM_InputProcedurePerBlock(benchmark::State& state)
{
    if (skipWithoutServer(state))
        return;
    RecordingSession session;
    auto recorder = std::make_unique<DCAudioFileRecorder>();
    FSRef directory {session.directory()};
    const AudioStreamBasicDescription format = test_support::aacStereoFormat();
    if (recorder->Configure(directory, "GRhymeRockets2014", &format) != 0) {
        state.SkipWithError("the recorder could not be configured");
        return;
    }
    auto* capture = static_cast<linux_audio::HalInputUnit*>(recorder->audioUnit)->capture();
    auto& writer = static_cast<linux_audio::AacExtAudioFile*>(recorder->outputFile)->writer();
    const std::uint32_t frames = recorder->bufferFrameSize;
    const std::vector<float> block = toneBlock(frames, capture->format().channels, capture->format().rate);

    g_allocations = 0;
    for (auto _ : state) {
        t_counting = true;
        capture->deliverInterleaved(block.data(), frames);
        t_counting = false;
        if (writer.queuedFrames() > writer.queueCapacity() / 2) {
            state.PauseTiming();
            while (writer.queuedFrames() > std::size_t(frames) * 4)
                std::this_thread::yield();
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_block"]
        = benchmark::Counter(double(g_allocations.load()) / double(state.iterations()));
    state.counters["dropped_frames"] = double(writer.droppedFrames());
    state.counters["frames_per_block"] = frames;
    recorder.reset();
}
// Paused waits for the encoder do not count towards the run time: fix the count
// (10,000 blocks of 512 frames are about 107 s of audio).
BENCHMARK(BM_InputProcedurePerBlock)->Iterations(10000);

struct CaptureThreadStats {
    DCAudioFileRecorder* recorder = nullptr;
    long blocks = 0;
    double totalMicroseconds = 0;
    double maxMicroseconds = 0;
    double cpuMicroseconds = 0;
};

double threadCpuMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

OSStatus timedInputProc(void* context, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time, UInt32 bus,
    UInt32 frames, AudioBufferList* data)
{
    auto* stats = static_cast<CaptureThreadStats*>(context);
    t_counting = true;
    double cpuBegin = threadCpuMicroseconds();
    auto begin = Clock::now();
    OSStatus status = DCAudioFileRecorder::AudioInputProc(stats->recorder, flags, time, bus, frames, data);
    double microseconds = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    stats->cpuMicroseconds += threadCpuMicroseconds() - cpuBegin;
    t_counting = false;
    stats->blocks++;
    stats->totalMicroseconds += microseconds;
    stats->maxMicroseconds = std::max(stats->maxMicroseconds, microseconds);
    return status;
}

// The same on the real capture thread, with blocks as the server sends them.
void BM_InputProcedureOnCaptureThread(benchmark::State& state)
{
    if (skipWithoutServer(state))
        return;
    pulse_test::ToneFeeder tone("feed", 1000, 0.5f);
    for (auto _ : state) {
        RecordingSession session;
        auto recorder = std::make_unique<DCAudioFileRecorder>();
        FSRef directory {session.directory()};
        const AudioStreamBasicDescription format = test_support::aacStereoFormat();
        if (recorder->Configure(directory, "GRhymeRockets2014", &format) != 0) {
            state.SkipWithError("the recorder could not be configured");
            return;
        }
        CaptureThreadStats stats;
        stats.recorder = recorder.get();
        AURenderCallbackStruct timed {timedInputProc, &stats};
        AudioUnitSetProperty(recorder->audioUnit, kAudioOutputUnitProperty_SetInputCallback, kAudioUnitScope_Global, 0,
            &timed, sizeof timed);
        g_allocations = 0;
        recorder->Start();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        recorder->Stop();
        state.counters["blocks"] = double(stats.blocks);
        state.counters["mean_us"] = stats.blocks ? stats.totalMicroseconds / double(stats.blocks) : 0;
        state.counters["max_us"] = stats.maxMicroseconds;
        state.counters["cpu_mean_us"] = stats.blocks ? stats.cpuMicroseconds / double(stats.blocks) : 0;
        state.counters["allocations"] = double(g_allocations.load());
        recorder.reset();
    }
}
BENCHMARK(BM_InputProcedureOnCaptureThread)->Iterations(1)->Unit(benchmark::kMillisecond);

// A writer of 44.1 kHz stereo taking stereo audio of RATE, started.
Result<std::unique_ptr<linux_audio::AacFileWriter>> startedWriter(const std::string& path, double rate)
{
    auto writer = GG_TRY(linux_audio::AacFileWriter::create(path, 44100, 2));
    GG_TRY(writer->setClientFormat(rate, 2));
    GG_TRY(writer->start());
    return writer;
}

// Encoding speed: 20 s of a 48 kHz stereo signal through the ring, the
// resampler and the AAC encoder into a file, against the clock. The signal
// runs on from block to block (two tones, one of them swelling and fading
// three times a second, the channels apart) as a voice does, so the encoder
// never sees the same block twice; the producer sleeps while the ring is
// full, as the capture thread waits for the microphone, instead of spinning.
void BM_AacEncodingSpeed(benchmark::State& state)
{
    const std::string directory = (std::filesystem::temp_directory_path() / "gg-bench-aac").string();
    std::filesystem::create_directories(directory);
    constexpr double kRate = 48000;
    constexpr double kSeconds = 20;
    constexpr std::size_t kBlock = 512;
    constexpr std::size_t kFrames = std::size_t(kRate * kSeconds);
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) {
        const double t = double(i) / kRate;
        const double swell = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
        const double low = std::sin(2 * std::numbers::pi * 440 * t);
        const double high = swell * std::sin(2 * std::numbers::pi * 1300 * t);
        left[i] = float(0.3 * low + 0.2 * high);
        right[i] = float(0.2 * low + 0.3 * high);
    }
    double audioSeconds = 0;
    for (auto _ : state) {
        auto started = startedWriter(directory + "/encoded", kRate);
        if (!started) {
            state.SkipWithError(started.failure().reason.c_str());
            return;
        }
        const auto writer = std::move(started).value();
        for (std::size_t written = 0; written + kBlock <= kFrames; written += kBlock) {
            while (writer->queuedFrames() + kBlock > writer->queueCapacity())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            const float* planes[] = {left.data() + written, right.data() + written};
            writer->write(planes, kBlock);
        }
        if (auto finished = writer->finish(); !finished) {
            state.SkipWithError(finished.failure().reason.c_str());
            return;
        }
        audioSeconds += kSeconds;
    }
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_AacEncodingSpeed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// StopRecording after 30 s of recording a tone, until the file is complete.
void BM_StopRecordingToCompleteFile30s(benchmark::State& state)
{
    if (skipWithoutServer(state))
        return;
    pulse_test::ToneFeeder tone("feed", 1000, 0.5f);
    for (auto _ : state) {
        RecordingSession session;
        if (session.delegate().StartRecording() != 0) {
            state.SkipWithError("the recording did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(30));
        auto begin = Clock::now();
        session.delegate().StopRecording();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        state.counters["file_bytes"] = double(std::filesystem::file_size(session.recordingPath()));
    }
}
BENCHMARK(BM_StopRecordingToCompleteFile30s)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The application ending 2.5 s into a recording: from terminate's first step
// until capture has stopped and the file is complete (the process may end).
void BM_TerminationDuringARecordingToCompleteFile(benchmark::State& state)
{
    if (skipWithoutServer(state))
        return;
    pulse_test::ToneFeeder tone("feed", 1000, 0.5f);
    for (auto _ : state) {
        RecordingSession session;
        if (session.delegate().StartRecording() != 0) {
            state.SkipWithError("the recording did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        auto begin = Clock::now();
        platform::prepareForTermination();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        state.counters["file_bytes"] = double(std::filesystem::file_size(session.recordingPath()));
        session.delegate().StopRecording();
    }
}
BENCHMARK(BM_TerminationDuringARecordingToCompleteFile)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
