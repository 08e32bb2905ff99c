#pragma once
// A sound from an opened file, decoded while it plays through the player.

#include "platform/Sound.h"
#include "platform/linux/audio/PulsePlayer.h"

#include <string>

namespace platform::linux_audio {

class PulseSound final : public Sound {
public:
    // READY decodes the file at PATH, as it was opened, from its beginning:
    // the first play uses it. A later play opens PATH again, so that the
    // sound holds its file only while it plays.
    PulseSound(std::shared_ptr<PulsePlayer> player, std::string path, std::unique_ptr<AudioFileDecoder> ready);
    // A playback still running goes on to its end.
    ~PulseSound() override = default;

    // NO while this sound is already playing, as a second play of one sound
    // does not start it twice.
    BOOL play() override;
    BOOL isPlaying() const override;
    BOOL stop() override;
    // Frames of the current playback handed to the server so far.
    std::uint64_t deliveredFrames() const;

private:
    std::shared_ptr<PulsePlayer> m_player;
    std::string m_path;
    std::unique_ptr<AudioFileDecoder> m_ready;
    std::shared_ptr<PulsePlayer::Playback> m_playback;
};

} // namespace platform::linux_audio
