#include "platform/linux/audio/PulseSound.h"

namespace platform::linux_audio {

PulseSound::PulseSound(std::shared_ptr<PulsePlayer> player, std::string path, std::unique_ptr<AudioFileDecoder> ready)
    : m_player(std::move(player))
    , m_path(std::move(path))
    , m_ready(std::move(ready))
{
}

BOOL PulseSound::play()
{
    if (isPlaying())
        return NO;
    // Each playback decodes from the beginning. The decoder holds its own
    // descriptor: the file is closed when its playback ends or is stopped.
    std::unique_ptr<AudioFileDecoder> decoder = std::move(m_ready);
    if (!decoder) {
        auto file = AudioFile::open(m_path);
        decoder = file ? file->decoder() : nullptr;
    }
    m_playback = m_player->play(std::move(decoder));
    return m_playback ? YES : NO;
}

BOOL PulseSound::isPlaying() const { return m_playback && PulsePlayer::isPlaying(*m_playback) ? YES : NO; }

BOOL PulseSound::stop() { return m_playback && m_player->stop(*m_playback) ? YES : NO; }

std::uint64_t PulseSound::deliveredFrames() const { return m_playback ? PulsePlayer::deliveredFrames(*m_playback) : 0; }

} // namespace platform::linux_audio
