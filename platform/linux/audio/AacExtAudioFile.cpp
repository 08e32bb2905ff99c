/*
 * Maps the property-style audio file calls onto an AacFileWriter and turns its results into
 * OSStatus codes. The order of calls matters: create, then the client format, then an optional
 * channel map through the converter, then writeAsync with 0 frames and null data to start the
 * writer, then the audio, and dispose last. Format and map are refused once the writer runs,
 * because its resampler and ring are built from them at the start. Arguments are checked here
 * first, so a caller's mistake gets a status of its own, while the writer's textual reasons are
 * dropped.
 */
#include "platform/linux/audio/AacExtAudioFile.h"

#include "platform/linux/audio/AudioStatus.h"
#include "platform/linux/audio/ClientFormat.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform::linux_audio {

namespace {

constexpr UInt32 kMaxFileChannels = 8;

} // namespace

OSStatus AacFileConverter::setProperty(AudioConverterPropertyID property, UInt32 size, const void* data)
{
    if (property != kAudioConverterChannelMap)
        return status::kUnknownProperty;
    if (size == 0 || size % sizeof(SInt32) != 0)
        return status::kBadPropertySize;
    // The byte size gives the entry count: 8 bytes make a map of two channels. Each entry is
    // copied out with memcpy since the untyped pointer promises no alignment.
    std::vector<int> map(size / sizeof(SInt32));
    for (std::size_t i = 0; i < map.size(); ++i) {
        SInt32 channel = 0;
        std::memcpy(&channel, static_cast<const char*>(data) + i * sizeof(SInt32), sizeof channel);
        map[i] = channel;
    }
    return m_file.setChannelMap(map);
}

AacExtAudioFile::AacExtAudioFile(std::unique_ptr<AacFileWriter> writer) : m_writer(std::move(writer)) { }

OSStatus AacExtAudioFile::create(const FSRef& directory, const std::string& name, AudioFileTypeID type,
    const AudioStreamBasicDescription& dataFormat, std::unique_ptr<AacExtAudioFile>* file)
{
    if (type != kAudioFileM4AType)
        return status::kUnsupportedFileType;
    // The rate test is written as a negated range so that NaN, which fails both comparisons, is
    // refused as well. Frames per packet may be 0, leaving the choice to the encoder, or 1024.
    if (dataFormat.mFormatID != kAudioFormatMPEG4AAC
        || !(dataFormat.mSampleRate >= 8000 && dataFormat.mSampleRate <= 96000) || dataFormat.mChannelsPerFrame == 0
        || dataFormat.mChannelsPerFrame > kMaxFileChannels
        || (dataFormat.mFramesPerPacket != 0 && dataFormat.mFramesPerPacket != 1024))
        return status::kUnsupportedFormat;
    // Without a slash the name cannot lead to another directory than the one checked below.
    if (name.empty() || name.find('/') != std::string::npos)
        return kAudio_ParamError;
    struct stat info;
    if (directory.path.empty() || ::stat(directory.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return fnfErr;
    if (::access(directory.path.c_str(), W_OK) != 0)
        return status::kNoPermission;

    auto writer = AacFileWriter::create(pathInDirectory(directory, name), int(dataFormat.mSampleRate),
        int(dataFormat.mChannelsPerFrame));
    // The reason stays here: the module has no log, and the status is what
    // the recorder reports.
    if (!writer)
        return status::kFileNotCreated;
    file->reset(new AacExtAudioFile(std::move(*writer)));
    return kAudio_NoError;
}

OSStatus AacExtAudioFile::setProperty(ExtAudioFilePropertyID property, UInt32 size, const void* data)
{
    if (property != kExtAudioFileProperty_ClientDataFormat)
        return status::kUnknownProperty;
    if (size != sizeof(AudioStreamBasicDescription))
        return status::kBadPropertySize;
    if (m_writer->isStarted())
        return status::kWrongState;
    AudioStreamBasicDescription format;
    std::memcpy(&format, data, sizeof format);
    if (!isPlanarFloat(format) || !m_writer->setClientFormat(format.mSampleRate, int(format.mChannelsPerFrame)))
        return status::kUnsupportedFormat;
    // Stored only after the writer has accepted the format, so a refused one leaves the earlier
    // format and its map in force.
    m_clientFormat = format;
    m_hasClientFormat = true;
    // A new client format starts from the plain channel order.
    m_channelMap.clear();
    return kAudio_NoError;
}

OSStatus AacExtAudioFile::getProperty(ExtAudioFilePropertyID property, UInt32* size, void* data)
{
    switch (property) {
    case kExtAudioFileProperty_ClientDataFormat:
        if (!m_hasClientFormat)
            return status::kWrongState;
        if (*size < sizeof(AudioStreamBasicDescription))
            return status::kBadPropertySize;
        std::memcpy(data, &m_clientFormat, sizeof m_clientFormat);
        *size = sizeof m_clientFormat;
        return kAudio_NoError;
    case kExtAudioFileProperty_AudioConverter: {
        // The converter exists once there is a client format to convert from.
        if (!m_hasClientFormat)
            return status::kWrongState;
        if (*size < sizeof(AudioConverterRef))
            return status::kBadPropertySize;
        // The handle points at a member of this object: the caller must not free it, and it is
        // valid only as long as the file object.
        AudioConverterRef converter = &m_converter;
        std::memcpy(data, &converter, sizeof converter);
        *size = sizeof converter;
        return kAudio_NoError;
    }
    default:
        return status::kUnknownProperty;
    }
}

OSStatus AacExtAudioFile::setChannelMap(const std::vector<int>& map)
{
    if (m_writer->isStarted())
        return status::kWrongState;
    // The map has one entry per file channel, and each entry names a client channel or is -1. With
    // two channels on both sides {1, 0} swaps them, while {0, 2} is refused because 2 is past the
    // last client channel.
    if (!m_hasClientFormat || map.size() != std::size_t(m_writer->fileChannels()))
        return status::kBadPropertySize;
    for (int channel : map)
        if (channel < -1 || channel >= int(m_clientFormat.mChannelsPerFrame))
            return status::kBadPropertyValue;
    m_channelMap = map;
    return kAudio_NoError;
}

OSStatus AacExtAudioFile::writeAsync(UInt32 frames, const AudioBufferList* data)
{
    if (frames == 0 && !data) {
        if (m_writer->isStarted())
            return kAudio_NoError;
        if (!m_hasClientFormat)
            return status::kWrongState;
        // An empty map means the plain order and is not passed on, as the writer refuses an empty
        // one.
        if (!m_channelMap.empty() && !m_writer->setChannelMap(m_channelMap))
            return status::kBadPropertyValue;
        return m_writer->start() ? kAudio_NoError : status::kUnsupportedFormat;
    }
    if (!data)
        return kAudio_ParamError;
    if (!m_writer->isStarted())
        return status::kWrongState;
    const UInt32 channels = m_clientFormat.mChannelsPerFrame;
    // Extra buffers are tolerated and ignored; fewer than the client channels would leave plane
    // pointers unset.
    if (data->mNumberBuffers < channels)
        return status::kBadPropertyValue;
    // On the capture thread: the plane pointers live on the stack.
    const float* planes[kMaxClientChannels];
    for (UInt32 c = 0; c < channels; ++c) {
        const AudioBuffer& buffer = data->mBuffers[c];
        // 512 frames need at least 2048 bytes in each buffer. The product is taken in 64 bits,
        // since 1073741824 frames of 4 bytes would wrap to 0 in 32.
        if (!buffer.mData || buffer.mDataByteSize < UInt64(frames) * sizeof(float))
            return status::kBadPropertySize;
        planes[c] = static_cast<const float*>(buffer.mData);
    }
    if (frames == 0)
        return kAudio_NoError;
    switch (m_writer->write(planes, frames)) {
    case AacFileWriter::WriteResult::queued:
        return kAudio_NoError;
    case AacFileWriter::WriteResult::dropped:
        // Concerns this block alone: a later call can succeed once the writer thread has made
        // room.
        return status::kQueueFull;
    case AacFileWriter::WriteResult::failed:
        break;
    }
    // Lasting, unlike a full queue: the writer never clears its failure flag.
    return status::kWriteFailed;
}

// Blocks until the writer thread has ended and the file is closed. A second call does no further
// work and reports the same outcome.
OSStatus AacExtAudioFile::dispose() { return m_writer->finish() ? kAudio_NoError : status::kWriteFailed; }

} // namespace platform::linux_audio
