#pragma once
// Plays sounds through PulseAudio, one stream per playback; the server
// mixes them, so playbacks overlap freely. Each playback decodes its file as
// the server asks for more, so it starts at once and holds only what the
// server buffers, however long the sound. A playback belongs to the
// player until it ends or is stopped: whoever started it may let go of it
// at any time without cutting it short.

#include "platform/linux/audio/AudioFileDecoder.h"
#include "platform/linux/audio/PulseConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::linux_audio {

class PulsePlayer {
public:
    class Playback;

    PulsePlayer() = default;
    // Ends every playback still running.
    ~PulsePlayer();
    PulsePlayer(const PulsePlayer&) = delete;
    PulsePlayer& operator=(const PulsePlayer&) = delete;

    // Starts playing what DECODER gives on the default sink and returns at
    // once; none when the server cannot be reached or refuses the stream.
    std::shared_ptr<Playback> play(std::unique_ptr<AudioFileDecoder> decoder);
    // Ends PLAYBACK now; whether it was still playing.
    bool stop(Playback& playback);
    static bool isPlaying(const Playback& playback);
    // Frames handed to the server so far.
    static std::uint64_t deliveredFrames(const Playback& playback);
    // Playbacks the player still holds (ended ones go at the next play or stop).
    std::size_t heldPlaybacks();

private:
    bool ensureConnected();
    void reapLocked();
    static void release(Playback& playback);

    std::shared_ptr<PulseConnection> m_connection;
    std::vector<std::shared_ptr<Playback>> m_playbacks;
};

} // namespace platform::linux_audio
