#pragma once
// Capture from a PulseAudio source in the source's own rate and channel
// count. The server's chunks, of any size, are deinterleaved into planar
// float buffers made once at prepare; each time a block of the asked size is
// full the handler runs, on the connection's event thread, and reads it from
// there. Nothing on that path allocates. What is left of a block when the
// capture stops (less than one block) is dropped.

#include "platform/linux/audio/PulseConnection.h"
#include "platform/linux/audio/PulseSources.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::linux_audio {

class PulseCapture {
public:
    // Called on the event thread for each block of FRAMES frames (the block
    // size asked for at prepare).
    using BlockHandler = void (*)(void* context, std::uint32_t frames);

    explicit PulseCapture(std::shared_ptr<PulseConnection> connection);
    ~PulseCapture();
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    // Prepares the planes without a stream: blocks can then be handed in
    // with deliverInterleaved (what the stream's read callback does).
    void prepare(SourceFormat format, std::uint32_t blockFrames, BlockHandler handler, void* context);
    // Opens the stream on SOURCE with the prepared format.
    bool start(const std::string& source);
    // When this returns no handler runs any more.
    void stop();
    bool isRunning() const { return m_stream != nullptr; }

    // Gathers interleaved frames into blocks and calls the handler for each
    // full one. A null DATA stands for silence (a hole in the stream).
    void deliverInterleaved(const float* data, std::size_t frames);

    const SourceFormat& format() const { return m_format; }
    std::uint32_t blockFrames() const { return m_blockFrames; }
    // The current block's samples of CHANNEL; valid inside the handler.
    const float* plane(std::size_t channel) const { return m_planes.data() + channel * m_blockFrames; }

private:
    static void streamRead(pa_stream*, std::size_t bytes, void* self);
    static void streamStateChanged(pa_stream*, void* self);
    void readAvailable();

    std::shared_ptr<PulseConnection> m_connection;
    pa_stream* m_stream = nullptr;
    SourceFormat m_format;
    std::uint32_t m_blockFrames = 0;
    std::uint32_t m_filled = 0; // frames of the block gathered so far
    std::vector<float> m_planes;
    BlockHandler m_handler = nullptr;
    void* m_context = nullptr;
};

} // namespace platform::linux_audio
