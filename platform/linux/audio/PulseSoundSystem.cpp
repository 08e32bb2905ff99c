#include "platform/linux/audio/PulseSoundSystem.h"

#include "platform/linux/audio/PulseSound.h"

namespace platform::linux_audio {

PulseSoundSystem::PulseSoundSystem()
    : m_player(std::make_shared<PulsePlayer>())
{
}

std::shared_ptr<Sound> PulseSoundSystem::soundWithContentsOfFile(const std::string& path, BOOL)
{
    // The whole file is read now, so playing it later cannot fail on the
    // file, and a file replaced after this keeps this sound as it was.
    auto audio = decodeAudioFile(path);
    if (!audio)
        return nullptr;
    return std::make_shared<PulseSound>(m_player, std::move(audio));
}

} // namespace platform::linux_audio
