/*
 * Records from a PulseAudio source and hands the sound on as planar float blocks of a fixed
 * length. prepare sets the format, block size and handler and has to come before start, which
 * opens the stream and waits until it is ready. From then on the read callback empties the stream,
 * deliverInterleaved sorts the samples by channel into m_planes, and the handler is told of each
 * full block.
 */
#include "platform/linux/audio/PulseCapture.h"

#include <algorithm>
#include <cstring>

namespace platform::linux_audio {

PulseCapture::PulseCapture(std::shared_ptr<PulseConnection> connection) : m_connection(std::move(connection)) { }

PulseCapture::~PulseCapture() { stop(); }

// Takes no lock while it replaces the buffer that the read callback fills, so it must not be
// called while a stream runs.
void PulseCapture::prepare(SourceFormat format, std::uint32_t blockFrames, BlockHandler handler, void* context)
{
    m_format = format;
    // A block of zero frames would keep the loop in deliverInterleaved from ever advancing.
    m_blockFrames = std::max<std::uint32_t>(blockFrames, 1);
    // One plane after another: 2 channels of 512 frames take 1024 floats, the second channel
    // starting at index 512.
    m_planes.assign(std::size_t(m_blockFrames) * std::max<std::uint32_t>(format.channels, 1), 0.0f);
    m_handler = handler;
    m_context = context;
    m_filled = 0;
}

bool PulseCapture::start(const std::string& source)
{
    // The channel count must be in range before it is narrowed to 8 bits below. A start while a
    // stream exists fails and leaves that stream alone.
    if (m_stream || m_format.channels == 0 || m_format.channels > PA_CHANNELS_MAX || m_format.rate == 0)
        return false;
    // Drops a partial block left by an earlier run.
    m_filled = 0;
    pa_sample_spec sampleFormat {PA_SAMPLE_FLOAT32NE, m_format.rate, std::uint8_t(m_format.channels)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, m_format.channels, PA_CHANNEL_MAP_DEFAULT);

    PulseConnection::Lock lock(*m_connection);
    if (!m_connection->isGood())
        return false;
    m_stream = pa_stream_new(m_connection->context(), "Voice recording", &sampleFormat, &map);
    if (!m_stream)
        return false;
    pa_stream_set_read_callback(m_stream, streamRead, this);
    pa_stream_set_state_callback(m_stream, streamStateChanged, this);
    // Blocks of about the size the recorder's buffers hold.
    pa_buffer_attr attributes;
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(-1);
    attributes.prebuf = std::uint32_t(-1);
    attributes.minreq = std::uint32_t(-1);
    // In bytes: 512 stereo float frames make 512 * 8 = 4096. The fields set to -1 are left to the
    // server.
    attributes.fragsize = std::uint32_t(m_blockFrames * pa_frame_size(&sampleFormat));
    auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, source.c_str(), &attributes, flags) < 0) {
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        return false;
    }
    // A state change signals the connection, which wakes the wait so that the state is read again.
    for (;;) {
        pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state) || !m_connection->wait()) {
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            // The wait failed while the stream was still alive, so it is disconnected before it is
            // let go.
            if (PA_STREAM_IS_GOOD(state))
                pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
            return false;
        }
    }
}

void PulseCapture::stop()
{
    if (!m_stream)
        return;
    // Callbacks run with this lock held, so none is running now and none
    // will run for this stream after it is let go.
    PulseConnection::Lock lock(*m_connection);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseCapture::streamStateChanged(pa_stream*, void* self)
{
    static_cast<PulseCapture*>(self)->m_connection->signal();
}

void PulseCapture::streamRead(pa_stream*, std::size_t, void* self)
{
    static_cast<PulseCapture*>(self)->readAvailable();
}

void PulseCapture::readAvailable()
{
    const std::size_t frameBytes = sizeof(float) * m_format.channels;
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // Null data with a byte count is a hole in the recording. It is passed on as silence to
        // keep the timing, and has to be dropped like any other fragment.
        deliverInterleaved(static_cast<const float*>(data), bytes / frameBytes);
        pa_stream_drop(m_stream);
    }
}

void PulseCapture::deliverInterleaved(const float* data, std::size_t frames)
{
    const std::size_t channels = m_format.channels;
    while (frames > 0) {
        // With blocks of 512 and 400 frames filled, a fragment of 300 gives 112 to finish this
        // block and 188 to begin the next.
        const std::size_t count = std::min<std::size_t>(frames, m_blockFrames - m_filled);
        for (std::size_t c = 0; c < channels; ++c) {
            float* plane = m_planes.data() + c * m_blockFrames + m_filled;
            if (!data) {
                std::fill_n(plane, count, 0.0f);
                continue;
            }
            const float* sample = data + c;
            for (std::size_t i = 0; i < count; ++i, sample += channels)
                plane[i] = *sample;
        }
        if (data)
            data += count * channels;
        frames -= count;
        m_filled += std::uint32_t(count);
        if (m_filled == m_blockFrames) {
            // The next frames overwrite the planes from the start, so the handler must take what
            // it needs before it returns.
            m_filled = 0;
            if (m_handler)
                m_handler(m_context, m_blockFrames);
        }
    }
}

} // namespace platform::linux_audio
