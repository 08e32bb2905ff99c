#pragma once
// Sounds from files, played through PulseAudio.

#include "platform/Sound.h"
#include "platform/linux/audio/PulsePlayer.h"

namespace platform::linux_audio {

class PulseSoundSystem final : public SoundSystem {
public:
    PulseSoundSystem();
    // None when the file holds no readable audio.
    std::shared_ptr<Sound> soundWithContentsOfFile(const std::string& path, BOOL byReference) override;

private:
    std::shared_ptr<PulsePlayer> m_player;
};

} // namespace platform::linux_audio
