#pragma once
// The extended audio file: AAC in an MPEG-4 audio file, fed planar float in a
// client format. Its converter carries the channel map, applied when the
// writer is prepared.

#include "platform/AudioToolbox.h"
#include "platform/linux/audio/AacFileWriter.h"

#include <memory>
#include <vector>

namespace platform::linux_audio {

class AacExtAudioFile;

class AacFileConverter final : public OpaqueAudioConverter {
public:
    explicit AacFileConverter(AacExtAudioFile& file) : m_file(file) { }
    OSStatus setProperty(AudioConverterPropertyID property, UInt32 size, const void* data);

private:
    AacExtAudioFile& m_file;
};

class AacExtAudioFile final : public OpaqueExtAudioFile {
public:
    static OSStatus create(const FSRef& directory, const std::string& name, AudioFileTypeID type,
        const AudioStreamBasicDescription& dataFormat, std::unique_ptr<AacExtAudioFile>* file);

    OSStatus setProperty(ExtAudioFilePropertyID property, UInt32 size, const void* data);
    OSStatus getProperty(ExtAudioFilePropertyID property, UInt32* size, void* data);
    OSStatus setChannelMap(const std::vector<int>& map);
    // 0 frames and no data prepare the writer; otherwise queue the frames.
    OSStatus writeAsync(UInt32 frames, const AudioBufferList* data);
    // Writes what is queued and completes the file.
    OSStatus dispose();

    AacFileWriter& writer() { return *m_writer; }

private:
    explicit AacExtAudioFile(std::unique_ptr<AacFileWriter> writer);

    std::unique_ptr<AacFileWriter> m_writer;
    AacFileConverter m_converter {*this};
    AudioStreamBasicDescription m_clientFormat;
    bool m_hasClientFormat = false;
    std::vector<int> m_channelMap;
};

} // namespace platform::linux_audio
