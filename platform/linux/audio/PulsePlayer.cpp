/*
 * Streams decoded files to the server, one PulseAudio stream for each playback. The server's
 * requests make writable decode into its buffer; at the end of the file a drain is asked for, and
 * when that completes the playback is marked as no longer playing. Callbacks only mark the end:
 * the stream itself is released by a later call that reaps, or by stop, a reconnect or the
 * destructor. Callbacks hold a bare pointer to the playback, so m_playbacks keeps it alive until
 * release has detached them. Streams and the list are touched under the connection's lock.
 */
#include "platform/linux/audio/PulsePlayer.h"

#include <algorithm>

namespace platform::linux_audio {

class PulsePlayer::Playback {
public:
    // The frame size is read from the decoder member, which must therefore stay declared before
    // it. Two channels of 4-byte floats give 8 bytes.
    explicit Playback(std::unique_ptr<AudioFileDecoder> source)
        : decoder(std::move(source))
        , frameBytes(std::size_t(decoder->channels()) * sizeof(float))
    {
    }

    // Used on the connection's thread only, once the stream is connected;
    // let go (with its file) as soon as it has given its last frame.
    std::unique_ptr<AudioFileDecoder> decoder;
    const std::size_t frameBytes;
    pa_stream* stream = nullptr;
    // Set once the end was reached, which keeps a second drain from being asked for; kept so that
    // release can cancel it.
    pa_operation* drain = nullptr;
    // Both atomics are written on the event thread and read by isPlaying and deliveredFrames
    // without the lock.
    std::atomic<std::uint64_t> delivered {0};
    std::atomic<bool> playing {true};

    static void writable(pa_stream* stream, std::size_t bytes, void* self);
    static void drained(pa_stream*, int, void* self);
    static void stateChanged(pa_stream* stream, void* self);
};

void PulsePlayer::Playback::writable(pa_stream* stream, std::size_t bytes, void* self)
{
    auto* playback = static_cast<Playback*>(self);
    if (!playback->decoder)
        return;
    const std::size_t frameBytes = playback->frameBytes;
    bool ended = false;
    // Only whole frames are written: with 8-byte frames and 20 bytes of room, 2 frames (16 bytes)
    // go out and the 4 bytes left end the loop.
    while (bytes >= frameBytes && !ended) {
        // Decoded straight into the server's buffer: nothing is kept here.
        void* data = nullptr;
        std::size_t room = bytes;
        if (pa_stream_begin_write(stream, &data, &room) < 0 || !data || room < frameBytes)
            return;
        const std::size_t wanted = room / frameBytes;
        const std::size_t got = playback->decoder->read(static_cast<float*>(data), wanted);
        // A short read means the end of the file; what it did give is still written below.
        ended = got < wanted;
        if (got == 0) {
            // A write that was begun must be written or cancelled.
            pa_stream_cancel_write(stream);
            break;
        }
        if (pa_stream_write(stream, data, got * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        playback->delivered += got;
        // The server may offer more room than it asked for; the min keeps the unsigned count from
        // wrapping below zero.
        bytes -= std::min(bytes, got * frameBytes);
    }
    if (ended && !playback->drain) {
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        // Nothing more is read: the file goes now, not when the player next
        // looks at its playbacks (a deleted recording would keep its space).
        playback->decoder.reset();
        playback->drain = pa_stream_drain(stream, drained, playback);
    }
}

// The success flag is not looked at: the playback is over either way.
void PulsePlayer::Playback::drained(pa_stream*, int, void* self) { static_cast<Playback*>(self)->playing = false; }

// Reached with a bad state when the stream failed or was terminated; no drain will report the end
// then, so it is marked here.
void PulsePlayer::Playback::stateChanged(pa_stream* stream, void* self)
{
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        return;
    auto* playback = static_cast<Playback*>(self);
    playback->playing = false;
    playback->decoder.reset();
}

PulsePlayer::~PulsePlayer()
{
    if (!m_connection)
        return;
    {
        PulseConnection::Lock lock(*m_connection);
        for (auto& playback : m_playbacks)
            release(*playback);
        m_playbacks.clear();
    }
    // Outside the block above, because the lock must be let go before the connection can be
    // destroyed.
    m_connection.reset();
}

bool PulsePlayer::ensureConnected()
{
    if (m_connection && m_connection->isGood())
        return true;
    if (m_connection) {
        // The server went away: its streams are dead with it.
        PulseConnection::Lock lock(*m_connection);
        for (auto& playback : m_playbacks)
            release(*playback);
        m_playbacks.clear();
    }
    // A failure leaves null, so the next play tries to connect again.
    m_connection = PulseConnection::connect().value_or(nullptr);
    return m_connection != nullptr;
}

std::shared_ptr<PulsePlayer::Playback> PulsePlayer::play(std::unique_ptr<AudioFileDecoder> decoder)
{
    // Checked before the casts below: the channel count has to fit the 8-bit field and the rate
    // must not be negative when made unsigned.
    if (!decoder || decoder->channels() <= 0 || decoder->channels() > int(PA_CHANNELS_MAX) || decoder->rate() <= 0)
        return nullptr;
    if (!ensureConnected())
        return nullptr;
    pa_sample_spec sampleFormat {PA_SAMPLE_FLOAT32NE, std::uint32_t(decoder->rate()),
        std::uint8_t(decoder->channels())};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, unsigned(decoder->channels()), PA_CHANNEL_MAP_DEFAULT);

    // The decoder is moved away here, so its rate and channel count are read above.
    auto playback = std::make_shared<Playback>(std::move(decoder));
    PulseConnection::Lock lock(*m_connection);
    reapLocked();
    playback->stream = pa_stream_new(m_connection->context(), "Recording playback", &sampleFormat, &map);
    if (!playback->stream)
        return nullptr;
    // Set before connecting, so that no state change is missed. The event thread needs the lock
    // held here, so the callbacks first run once the playback is in the list or released.
    pa_stream_set_write_callback(playback->stream, Playback::writable, playback.get());
    pa_stream_set_state_callback(playback->stream, Playback::stateChanged, playback.get());
    if (pa_stream_connect_playback(playback->stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
        release(*playback);
        return nullptr;
    }
    m_playbacks.push_back(playback);
    return playback;
}

bool PulsePlayer::stop(Playback& playback)
{
    if (!m_connection)
        return false;
    PulseConnection::Lock lock(*m_connection);
    // The exchange tells a playback cut short from one that had already ended or was released with
    // a lost connection; both of those give false.
    bool wasPlaying = playback.playing.exchange(false);
    release(playback);
    reapLocked();
    return wasPlaying;
}

bool PulsePlayer::isPlaying(const Playback& playback) { return playback.playing.load(); }

std::uint64_t PulsePlayer::deliveredFrames(const Playback& playback) { return playback.delivered.load(); }

std::size_t PulsePlayer::heldPlaybacks()
{
    if (!m_connection)
        return 0;
    PulseConnection::Lock lock(*m_connection);
    reapLocked();
    return m_playbacks.size();
}

// The caller holds the lock. Releases and drops the playbacks that are no longer playing.
void PulsePlayer::reapLocked()
{
    std::erase_if(m_playbacks, [](const std::shared_ptr<Playback>& playback) {
        if (playback->playing)
            return false;
        release(*playback);
        return true;
    });
}

// The caller holds the lock. Pointers are cleared as they are let go, so a second call, as when
// stop is followed by reapLocked, does nothing more.
void PulsePlayer::release(Playback& playback)
{
    playback.playing = false;
    if (playback.drain) {
        if (pa_operation_get_state(playback.drain) == PA_OPERATION_RUNNING)
            pa_operation_cancel(playback.drain);
        pa_operation_unref(playback.drain);
        playback.drain = nullptr;
    }
    if (playback.stream) {
        // Detached before the disconnect, so that the state change it leads to cannot reach a
        // playback that may be gone.
        pa_stream_set_write_callback(playback.stream, nullptr, nullptr);
        pa_stream_set_state_callback(playback.stream, nullptr, nullptr);
        pa_stream_disconnect(playback.stream);
        pa_stream_unref(playback.stream);
        playback.stream = nullptr;
    }
    // No callback runs any more: the file and the decoder's memory go now.
    playback.decoder.reset();
}

} // namespace platform::linux_audio
