// The recorder's input procedure per block: its own cost and the heap
// allocations it makes on the capture thread (there must be none), with a
// backend that renders and queues by copying into memory prepared beforehand.

#include "platform/AudioToolbox.h"
#include "platform/Services.h"
#include "recording/DCAudioFileRecorder.h"
#include "tests/support/AacFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)
// AddressSanitizer supplies its own malloc, so the counting replacements below are built only
// without it. When this macro is undefined the later #if reads it as 0, the probe check drops out
// as well, and nothing increments g_allocations.
#define GG_COUNT_ALLOCATIONS 1
#endif

namespace {

// Per thread, so allocations made by other threads during the loop don't count. The constant
// initial value matters: malloc may read this flag before any dynamic initialisation has run.
thread_local bool t_counting = false;
std::atomic<long> g_allocations {0};

} // namespace

#if GG_COUNT_ALLOCATIONS
// Every C and C++ allocation on a counting thread passes through here.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size)
{
    // Nothing in this branch may allocate, or malloc would re-enter itself. Relaxed order is
    // enough because only the total is needed.
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    // Count and size go on separately, which leaves zeroing and the check for an overflowing
    // product to the C library.
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}
#endif

namespace {

using namespace platform;

struct Unit final : OpaqueComponentInstance {
    AURenderCallbackStruct callback {};
    UInt32 channels = 2;
};
struct File final : OpaqueExtAudioFile { };
struct Hal final : OpaqueComponent { };

// Renders a prepared signal; queues into a prepared ring by copying.
class CopyingAudio final : public AudioSystem {
public:
    // Both vectors get their full size here, so rendering and queuing never allocate. Six channels
    // take 6 * 32768 = 196608 ring samples.
    CopyingAudio(UInt32 channels, UInt32 bufferFrames)
        : m_channels(channels)
        , m_bufferFrames(bufferFrames)
        , m_signal(1 << 16)
        , m_ring(std::size_t(channels) * kRingFrames)
    {
        // A ramp that repeats every 100 samples, from 0.00 to 0.99; sample 250 is 0.50.
        for (std::size_t i = 0; i < m_signal.size(); ++i)
            m_signal[i] = Float32(i % 100) / 100.0f;
    }

    Unit unit;

    Component findNextComponent(Component, const ComponentDescription*) override { return &m_hal; }
    OSErr openAComponent(Component, ComponentInstance* instance) override
    {
        *instance = &unit;
        return 0;
    }
    OSErr closeComponent(ComponentInstance) override { return 0; }
    OSStatus audioUnitSetProperty(AudioUnit, AudioUnitPropertyID property, AudioUnitScope, AudioUnitElement,
        const void* data, UInt32) override
    {
        // The callback is copied out of the caller's struct, and the benchmark loop later calls it
        // straight from unit. Other properties are accepted and ignored.
        if (property == kAudioOutputUnitProperty_SetInputCallback)
            unit.callback = *static_cast<const AURenderCallbackStruct*>(data);
        return 0;
    }
    OSStatus audioUnitGetProperty(AudioUnit, AudioUnitPropertyID property, AudioUnitScope, AudioUnitElement, void* data,
        UInt32*) override
    {
        if (property == kAudioUnitProperty_StreamFormat) {
            AudioStreamBasicDescription format;
            format.mSampleRate = 48000;
            format.mChannelsPerFrame = m_channels;
            std::memcpy(data, &format, sizeof format);
        } else {
            // Any property other than the stream format is answered with the buffer size, so the
            // caller's memory must hold a UInt32.
            std::memcpy(data, &m_bufferFrames, sizeof m_bufferFrames);
        }
        return 0;
    }
    OSStatus audioHardwareGetProperty(AudioHardwarePropertyID, UInt32*, void* data) override
    {
        const AudioDeviceID device = 1;
        std::memcpy(data, &device, sizeof device);
        return 0;
    }
    OSStatus audioUnitInitialize(AudioUnit) override { return 0; }
    OSStatus audioUnitUninitialize(AudioUnit) override { return 0; }
    OSStatus audioOutputUnitStart(AudioUnit) override { return 0; }
    OSStatus audioOutputUnitStop(AudioUnit) override { return 0; }
    OSStatus audioUnitRender(AudioUnit, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
        AudioBufferList* data) override
    {
        // Each buffer starts one sample later than the one before, so the channels differ. Offsets
        // stay below 4096 in a signal of 65536 samples, which leaves room to copy up to 61441
        // frames without wrapping.
        for (UInt32 i = 0; i < data->mNumberBuffers; ++i)
            std::memcpy(data->mBuffers[i].mData, m_signal.data() + (m_read + i) % 4096, frames * sizeof(Float32));
        m_read = (m_read + frames) % 4096;
        return 0;
    }
    OSStatus extAudioFileCreateNew(const FSRef*, const CFStringRef&, AudioFileTypeID,
        const AudioStreamBasicDescription*, const AudioChannelLayout*, ExtAudioFileRef* file) override
    {
        *file = &m_file;
        return 0;
    }
    OSStatus extAudioFileSetProperty(ExtAudioFileRef, ExtAudioFilePropertyID, UInt32, const void*) override
    {
        return 0;
    }
    OSStatus extAudioFileGetProperty(ExtAudioFileRef, ExtAudioFilePropertyID, UInt32*, void*) override { return 0; }
    OSStatus audioConverterSetProperty(AudioConverterRef, AudioConverterPropertyID, UInt32, const void*) override
    {
        return 0;
    }
    OSStatus extAudioFileWriteAsync(ExtAudioFileRef, UInt32 frames, const AudioBufferList* data) override
    {
        // A null list carries no samples, so the write position stays where it is.
        if (!data)
            return 0;
        for (UInt32 i = 0; i < data->mNumberBuffers; ++i) {
            Float32* plane = m_ring.data() + std::size_t(i) * kRingFrames;
            const UInt32 start = m_write % kRingFrames;
            // Splits a write at the ring's end. With writes of 441 frames, the 75th starts at
            // 32634: 134 frames fill the end and 307 go to the front. A write may not exceed
            // kRingFrames, and the list may not have more buffers than m_channels.
            const UInt32 first = std::min(frames, kRingFrames - start);
            std::memcpy(plane + start, data->mBuffers[i].mData, first * sizeof(Float32));
            std::memcpy(plane, static_cast<const Float32*>(data->mBuffers[i].mData) + first,
                (frames - first) * sizeof(Float32));
        }
        m_write += frames;
        return 0;
    }
    OSStatus extAudioFileDispose(ExtAudioFileRef) override { return 0; }

private:
    // A power of two, so the ring position stays continuous even when the 32-bit m_write
    // overflows.
    static constexpr UInt32 kRingFrames = 1 << 15;
    UInt32 m_channels;
    UInt32 m_bufferFrames;
    std::vector<Float32> m_signal;
    std::vector<Float32> m_ring;
    UInt32 m_read = 0;
    UInt32 m_write = 0;
    // The recorder is handed pointers to these members, not objects it owns, so closing and
    // disposing free nothing.
    Hal m_hal;
    File m_file;
};

// ARGS: channels, buffer frames, block frames (more than the buffer: pieces).
void BM_AudioInputProc(benchmark::State& state)
{
    const auto channels = UInt32(state.range(0));
    const auto bufferFrames = UInt32(state.range(1));
    const auto blockFrames = UInt32(state.range(2));
    CopyingAudio audio(channels, bufferFrames);
    Services installed = services();
    installed.audio = &audio;
    // Declaration order matters: the recorder, declared last, is destroyed first, while this scope
    // and the audio backend still exist.
    ScopedServices scope(installed);

    auto recorder = std::make_unique<DCAudioFileRecorder>();
    const AudioStreamBasicDescription format = test_support::aacStereoFormat();
    FSRef directory {"/tmp"};
    if (recorder->Configure(directory, "bench", &format) != 0 || recorder->Start() != 0) {
        state.SkipWithError("configuration failed");
        return;
    }

    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp time;
#if GG_COUNT_ALLOCATIONS
    // The counter must see an allocation made on purpose, or its zero means nothing.
    t_counting = true;
    {
        std::vector<int> probe(4);
        // Keeps the compiler from removing the vector's allocation as unused.
        benchmark::DoNotOptimize(probe.data());
    }
    t_counting = false;
    if (g_allocations.load() == 0) {
        state.SkipWithError("allocation counter not active");
        return;
    }
#endif
    // Drops the probe's own allocation, which would otherwise show up in the result.
    g_allocations = 0;
    t_counting = true;
    for (auto _ : state) {
        // Runs on this thread, where t_counting is set. The buffer list is null, as it is for an
        // input callback, so the samples have to come through audioUnitRender.
        OSStatus status = audio.unit.callback.inputProc(audio.unit.callback.inputProcRefCon, &flags, &time, 1,
            blockFrames, nullptr);
        benchmark::DoNotOptimize(status);
    }
    t_counting = false;
    // Divided as doubles so that rare allocations still show: 3 in 1000 blocks give 0.003.
    state.counters["allocations/block"] = benchmark::Counter(double(g_allocations.load()) / double(state.iterations()));
    state.counters["frames"]
        = benchmark::Counter(double(state.iterations()) * blockFrames, benchmark::Counter::kIsRate);
}

// In order: a block equal to the buffer, one smaller than it, six channels, and a block four times
// the buffer.
BENCHMARK(BM_AudioInputProc)->Args({2, 512, 512})->Args({2, 1024, 441})->Args({6, 512, 512})->Args({2, 512, 2048});

} // namespace

BENCHMARK_MAIN();
