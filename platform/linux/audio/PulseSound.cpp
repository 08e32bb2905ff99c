/*
 * Ties one opened file to at most one running playback, whose state it asks the player for.
 */
#include "platform/linux/audio/PulseSound.h"

namespace platform::linux_audio {

PulseSound::PulseSound(std::shared_ptr<PulsePlayer> player, std::shared_ptr<const AudioFile> file,
    std::unique_ptr<AudioFileDecoder> ready)
    : m_player(std::move(player))
    , m_file(std::move(file))
    , m_ready(std::move(ready))
{
}

BOOL PulseSound::play()
{
    if (isPlaying())
        return NO;
    // Each playback decodes from the beginning of the file that was opened.
    auto decoder = m_ready ? std::move(m_ready) : m_file->decoder();
    // Replaces the ended playback, with null if the player could not start.
    m_playback = m_player->play(std::move(decoder));
    return m_playback ? YES : NO;
}

BOOL PulseSound::isPlaying() const { return m_playback && PulsePlayer::isPlaying(*m_playback) ? YES : NO; }

BOOL PulseSound::stop() { return m_playback && m_player->stop(*m_playback) ? YES : NO; }

std::uint64_t PulseSound::deliveredFrames() const { return m_playback ? PulsePlayer::deliveredFrames(*m_playback) : 0; }

} // namespace platform::linux_audio
