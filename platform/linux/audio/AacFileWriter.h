#pragma once
// Writes AAC-LC into an MPEG-4 audio file (brand M4A). Audio is handed in as
// planar float in a client format of its own rate and channel count; a
// resampler converts it to the file's format on a writer thread, fed through
// a lock-free ring so that the caller neither allocates, waits nor makes a
// system call. The writer empties the ring every few milliseconds.
//
// The file is a fragmented MPEG-4 file, flushed fragment by fragment: a
// process that dies mid-recording leaves a file that plays up to about the
// last second instead of one without its index.

#include "platform/Result.h"
#include "platform/linux/audio/PlanarRing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwrContext;

namespace platform::linux_audio {

class AacFileWriter {
public:
    // Creates the file at PATH afresh, 0600 (what was there is unlinked,
    // never written through), and writes its header.
    static Result<std::unique_ptr<AacFileWriter>> create(const std::string& path, int fileRate, int fileChannels);
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter&) = delete;
    AacFileWriter& operator=(const AacFileWriter&) = delete;

    // Before start: the format of the audio handed to write.
    Result<void> setClientFormat(double rate, int channels);
    // Before start: output channel i takes client channel MAP[i]; -1 mutes it.
    Result<void> setChannelMap(const std::vector<int>& map);
    int fileChannels() const;
    int clientChannels() const { return m_clientChannels; }

    // Builds the converter and the ring and starts the writer thread.
    Result<void> start();
    bool isStarted() const { return m_thread.joinable(); }

    enum class WriteResult { queued, dropped, failed };
    // Queues FRAMES frames, one pointer per client channel. Never blocks or
    // allocates; frames that do not fit in the ring are dropped, counted and
    // answered with dropped. Failed when not started or when writing has failed.
    WriteResult write(const float* const* planes, std::size_t frames);

    // Writes what is queued, flushes converter and encoder and completes the
    // file. Why the whole file was not written, if it was not; a failure of
    // the writer thread's is kept for this.
    Result<void> finish();

    std::uint64_t droppedFrames() const { return m_ring ? m_ring->droppedFrames() : 0; }
    // Frames handed to write that the writer thread has not taken yet.
    std::size_t queuedFrames() const { return m_ring ? m_ring->available() : 0; }
    std::size_t queueCapacity() const { return m_ring ? m_ring->capacity() : 0; }

private:
    AacFileWriter() = default;
    void run();
    Result<void> drainRing();
    Result<void> convert(const float* const* planes, int frames);
    Result<void> encodeFifo(bool all);
    Result<void> encode(AVFrame* frame);
    Result<void> flushAll();
    void stopWriterThread();
    void release();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVStream* m_stream = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;

    double m_clientRate = 0;
    int m_clientChannels = 0;
    std::vector<int> m_channelMap;
    std::vector<int> m_resamplerChannelMap;

    std::unique_ptr<PlanarRing> m_ring;
    // Writer-thread buffers: what comes out of the ring, what the resampler makes.
    std::vector<std::vector<float>> m_chunk;
    std::vector<float*> m_chunkPlanes;
    std::vector<std::vector<float>> m_converted;
    std::vector<std::uint8_t*> m_convertedPlanes;
    int m_chunkFrames = 0;
    int m_convertedCapacity = 0;

    std::thread m_thread;
    // Only finish and the writer thread use these; write never does.
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    std::atomic<bool> m_failed {false};
    // Why writing failed: set before m_failed, read by finish alone (after
    // the writer thread has ended).
    Failure m_failure;
    // Until the header is written there is nothing to complete.
    bool m_finished = true;
    std::int64_t m_nextPts = 0;
};

} // namespace platform::linux_audio
