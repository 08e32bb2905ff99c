#pragma once
// A sound read whole from a file, played through the player.

#include "platform/Sound.h"
#include "platform/linux/audio/PulsePlayer.h"

namespace platform::linux_audio {

class PulseSound final : public Sound {
public:
    PulseSound(std::shared_ptr<PulsePlayer> player, std::shared_ptr<const DecodedAudio> audio);
    // A playback still running goes on to its end.
    ~PulseSound() override = default;

    // NO while this sound is already playing, as a second play of one sound
    // does not start it twice.
    BOOL play() override;
    BOOL isPlaying() const override;
    BOOL stop() override;

private:
    std::shared_ptr<PulsePlayer> m_player;
    std::shared_ptr<const DecodedAudio> m_audio;
    std::shared_ptr<PulsePlayer::Playback> m_playback;
};

} // namespace platform::linux_audio
