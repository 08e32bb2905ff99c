#pragma once
// Reads the recording back: an MPEG-4 audio file holding AAC, decoded a
// piece at a time into interleaved float at the file's own rate and channel
// count, so that a long recording starts at once and takes little memory.
// Nothing else is decoded: no other container, no other codec.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::linux_audio {

class AudioFileDecoder;

// One opened file. Its decoders read what was opened, even after the name
// is removed or given to another file.
class AudioFile {
public:
    // None when PATH is not a regular file of this user's (a link is not
    // followed) or cannot be opened.
    static std::shared_ptr<const AudioFile> open(const std::string& path);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // A decoder from the beginning; none when the file holds no AAC audio in
    // an MPEG-4 file, or no audio at all yet.
    std::unique_ptr<AudioFileDecoder> decoder() const;

private:
    explicit AudioFile(int fd) : m_fd(fd) { }
    int m_fd;
};

class AudioFileDecoder {
public:
    ~AudioFileDecoder();
    AudioFileDecoder(const AudioFileDecoder&) = delete;
    AudioFileDecoder& operator=(const AudioFileDecoder&) = delete;

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Fills OUT with up to FRAMES frames; fewer only at the end of the audio
    // (a damaged packet, such as the cut-off end of a file, ends it too).
    std::size_t read(float* out, std::size_t frames);

private:
    friend class AudioFile;
    struct Run;
    explicit AudioFileDecoder(std::unique_ptr<Run> run);
    // Decodes the next piece into the pending samples; false at the end.
    bool decodeMore();

    std::unique_ptr<Run> m_run;
    int m_rate = 0;
    int m_channels = 0;
    std::vector<float> m_pending; // interleaved, decoded and not yet read
    std::size_t m_pendingOffset = 0;
    bool m_ended = false;
};

} // namespace platform::linux_audio
