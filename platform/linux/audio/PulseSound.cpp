#include "platform/linux/audio/PulseSound.h"

namespace platform::linux_audio {

PulseSound::PulseSound(std::shared_ptr<PulsePlayer> player, std::shared_ptr<const DecodedAudio> audio)
    : m_player(std::move(player))
    , m_audio(std::move(audio))
{
}

BOOL PulseSound::play()
{
    if (isPlaying())
        return NO;
    m_playback = m_player->play(m_audio);
    return m_playback ? YES : NO;
}

BOOL PulseSound::isPlaying() const { return m_playback && PulsePlayer::isPlaying(*m_playback) ? YES : NO; }

BOOL PulseSound::stop() { return m_playback && m_player->stop(*m_playback) ? YES : NO; }

} // namespace platform::linux_audio
