#include "platform/linux/audio/PulseSoundSystem.h"

#include "platform/linux/audio/PulseSound.h"

namespace platform::linux_audio {

PulseSoundSystem::PulseSoundSystem() : m_player(std::make_shared<PulsePlayer>()) { }

std::shared_ptr<Sound> PulseSoundSystem::soundWithContentsOfFile(const std::string& path, BOOL)
{
    // The file is opened and its first audio decoded now: a file that is not
    // a recording is no sound, and a file replaced after this keeps the first
    // playback as it was. The rest is decoded while it plays.
    auto file = AudioFile::open(path);
    auto ready = file ? file->decoder() : nullptr;
    if (!ready)
        return nullptr;
    return std::make_shared<PulseSound>(m_player, path, std::move(ready));
}

} // namespace platform::linux_audio
