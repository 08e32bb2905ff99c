/*
 * Turns property calls into a configured capture of one source, then hands its blocks to the
 * client. setProperty stores the device, the format and the callback; initialize looks the device
 * up, prepares the capture and locks device and format until uninitialize; start and stop run it.
 * For a block the capture calls blockArrived, which sets the frame counters and the time stamp and
 * invokes the client, and the client calls render from inside that callback to copy the samples
 * out. Device lookups go through resolveDevice, which also replaces a lost connection.
 */
#include "platform/linux/audio/HalInputUnit.h"

#include "platform/linux/audio/AudioStatus.h"
#include "platform/linux/audio/ClientFormat.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace platform::linux_audio {

namespace {

constexpr UInt32 kTimeStampSampleTimeValid = 1;
constexpr UInt32 kTimeStampHostTimeValid = 2;

// Describes the device's format with the channels side by side in one buffer: two channels make a
// frame of 4 * 2 = 8 bytes. Callers that want planes add the non-interleaved flag and set the
// frame back to 4 bytes.
AudioStreamBasicDescription interleavedFloat(const SourceFormat& format)
{
    AudioStreamBasicDescription description;
    description.mSampleRate = format.rate;
    description.mFormatID = kAudioFormatLinearPCM;
    description.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    description.mBytesPerPacket = 4 * format.channels;
    description.mFramesPerPacket = 1;
    description.mBytesPerFrame = 4 * format.channels;
    description.mChannelsPerFrame = format.channels;
    description.mBitsPerChannel = 32;
    return description;
}

// The size must match exactly, and nothing is copied otherwise, so a refused value leaves the
// target as it was.
template<typename T>
OSStatus readValue(const void* data, UInt32 size, T* value)
{
    if (size != sizeof(T))
        return status::kBadPropertySize;
    std::memcpy(value, data, sizeof(T));
    return kAudio_NoError;
}

// A larger buffer is accepted, unlike in readValue; SIZE then comes back as the number of bytes
// filled in.
template<typename T>
OSStatus writeValue(const T& value, void* data, UInt32* size)
{
    if (*size < sizeof(T))
        return status::kBadPropertySize;
    std::memcpy(data, &value, sizeof(T));
    *size = sizeof(T);
    return kAudio_NoError;
}

UInt64 monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened before the multiplication, so that the product is computed in 64
    // bits.
    return UInt64(now.tv_sec) * 1000000000u + UInt64(now.tv_nsec);
}

} // namespace

HalInputUnit::HalInputUnit(Connector connect, void* context) : m_connect(connect), m_connectContext(context) { }

// The capture was given this unit as its callback context, so it is stopped and released before
// the other members go.
HalInputUnit::~HalInputUnit() { uninitialize(); }

// Keeps the connection while it is good and asks the connector for a new one otherwise. Device 0
// is looked up as the server's default source; another ID is the server index plus one, so ID 5
// asks for index 4.
OSStatus HalInputUnit::resolveDevice(SourceInfo* info)
{
    if (!m_connection || !m_connection->isGood())
        m_connection = m_connect(m_connectContext);
    if (!m_connection)
        return status::kNoServer;
    bool found = m_device == 0 ? querySourceByName(*m_connection, "@DEFAULT_SOURCE@", info)
                               : querySourceByIndex(*m_connection, m_device - 1, info);
    if (found)
        return kAudio_NoError;
    // A lookup can also fail because the connection broke during it; checking again tells a
    // missing device from a lost server.
    return m_connection->isGood() ? status::kNoDevice : status::kNoServer;
}

OSStatus HalInputUnit::deviceFormat(SourceInfo* info) { return resolveDevice(info); }

OSStatus HalInputUnit::setProperty(AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element,
    const void* data, UInt32 size)
{
    // initialize has already passed the device and format on to the capture, so a later change
    // would not reach it. The callback is read from this unit at each block and has its own check
    // below.
    if (m_initialized && property != kAudioOutputUnitProperty_SetInputCallback)
        return status::kWrongState;
    switch (property) {
    case kAudioOutputUnitProperty_EnableIO: {
        UInt32 enable = 0;
        bool isInput = scope == kAudioUnitScope_Input && element == kHalInputElement;
        bool isOutput = scope == kAudioUnitScope_Output && element == kHalOutputElement;
        if (!isInput && !isOutput)
            return status::kUnknownProperty;
        if (OSStatus result = readValue(data, size, &enable))
            return result;
        (isInput ? m_inputEnabled : m_outputEnabled) = enable != 0;
        return kAudio_NoError;
    }
    case kAudioOutputUnitProperty_CurrentDevice: {
        AudioDeviceID device = 0;
        if (scope != kAudioUnitScope_Global || element != 0)
            return status::kUnknownProperty;
        if (OSStatus result = readValue(data, size, &device))
            return result;
        AudioDeviceID previous = m_device;
        // resolveDevice reads m_device, so the new ID is stored first to try it, and the previous
        // one is put back if the lookup fails.
        m_device = device;
        SourceInfo info;
        if (OSStatus result = resolveDevice(&info)) {
            m_device = previous;
            return result;
        }
        return kAudio_NoError;
    }
    case kAudioOutputUnitProperty_SetInputCallback:
        if (scope != kAudioUnitScope_Global || element != 0)
            return status::kUnknownProperty;
        // Not while the capture thread may be calling the one it has.
        if (m_capture && m_capture->isRunning())
            return status::kWrongState;
        return readValue(data, size, &m_callback);
    case kAudioUnitProperty_StreamFormat: {
        AudioStreamBasicDescription format;
        if (scope != kAudioUnitScope_Output || element != kHalInputElement)
            return status::kUnknownProperty;
        if (OSStatus result = readValue(data, size, &format))
            return result;
        if (!isPlanarFloat(format))
            return status::kUnsupportedFormat;
        // The unit hands out the device's own rate; the file converts.
        SourceInfo info;
        if (OSStatus result = resolveDevice(&info))
            return result;
        if (format.mSampleRate != double(info.format.rate))
            return status::kUnsupportedFormat;
        // Choosing another device later does not clear this format; initialize compares the rates
        // again. A format set at 48000 is refused there if the device then runs at 44100.
        m_clientFormat = format;
        m_clientFormatSet = true;
        return kAudio_NoError;
    }
    default:
        return status::kUnknownProperty;
    }
}

OSStatus HalInputUnit::getProperty(AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element,
    void* data, UInt32* size)
{
    switch (property) {
    case kAudioOutputUnitProperty_EnableIO:
        if (scope == kAudioUnitScope_Input && element == kHalInputElement)
            return writeValue(UInt32(m_inputEnabled), data, size);
        if (scope == kAudioUnitScope_Output && element == kHalOutputElement)
            return writeValue(UInt32(m_outputEnabled), data, size);
        return status::kUnknownProperty;
    case kAudioOutputUnitProperty_CurrentDevice: {
        if (scope != kAudioUnitScope_Global || element != 0)
            return status::kUnknownProperty;
        SourceInfo info;
        if (OSStatus result = resolveDevice(&info))
            return result;
        // The default source is reported under its real ID, for instance 5 for index 4, not as the
        // 0 that selected it.
        return writeValue(deviceIDForSource(info.index), data, size);
    }
    case kAudioUnitProperty_StreamFormat: {
        if (element != kHalInputElement || (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output))
            return status::kUnknownProperty;
        // A format the client has set is returned as stored, without asking the server.
        if (scope == kAudioUnitScope_Output && m_clientFormatSet)
            return writeValue(m_clientFormat, data, size);
        SourceInfo info;
        if (OSStatus result = resolveDevice(&info))
            return result;
        AudioStreamBasicDescription format = interleavedFloat(info.format);
        // The input scope shows the device's interleaved layout, the output scope the planes that
        // render fills, where a frame is one 4-byte sample whatever the channel count.
        if (scope == kAudioUnitScope_Output) {
            format.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
            format.mBytesPerPacket = format.mBytesPerFrame = 4;
        }
        return writeValue(format, data, size);
    }
    case kAudioDevicePropertyBufferFrameSize:
        if (scope != kAudioUnitScope_Global || element != 0)
            return status::kUnknownProperty;
        return writeValue(kBufferFrames, data, size);
    default:
        return status::kUnknownProperty;
    }
}

OSStatus HalInputUnit::initialize()
{
    if (m_initialized)
        return kAudio_NoError;
    if (!m_inputEnabled)
        return status::kNoInput;
    SourceInfo info;
    if (OSStatus result = resolveDevice(&info))
        return result;
    if (m_clientFormatSet && m_clientFormat.mSampleRate != double(info.format.rate))
        return status::kUnsupportedFormat; // the device changed its rate since
    // Without a format from the client, the device's rate and channel count are taken, as planes.
    // m_clientFormatSet stays false, so the next initialize derives the format afresh.
    if (!m_clientFormatSet) {
        m_clientFormat = interleavedFloat(info.format);
        m_clientFormat.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        m_clientFormat.mBytesPerPacket = m_clientFormat.mBytesPerFrame = 4;
    }
    // start opens the source by the name found here and does not look the device up again.
    m_sourceName = info.name;
    m_capture = std::make_unique<PulseCapture>(m_connection);
    m_capture->prepare(info.format, kBufferFrames, blockArrived, this);
    m_initialized = true;
    return kAudio_NoError;
}

OSStatus HalInputUnit::uninitialize()
{
    stop();
    m_capture.reset();
    m_initialized = false;
    return kAudio_NoError;
}

OSStatus HalInputUnit::start()
{
    if (!m_initialized)
        return status::kWrongState;
    // A second start while running must not reset the sample time below, which the capture thread
    // is advancing.
    if (m_capture->isRunning())
        return kAudio_NoError;
    // Set before the capture starts, as blockArrived uses it from then on; time stamps begin at 0
    // again after a stop.
    m_sampleTime = 0;
    // The capture was built on this connection, so a lost one is reported, not replaced;
    // uninitialize and initialize build a new capture.
    if (!m_connection->isGood())
        return status::kNoServer;
    return m_capture->start(m_sourceName) ? kAudio_NoError : status::kCaptureFailed;
}

OSStatus HalInputUnit::stop()
{
    if (m_capture)
        m_capture->stop();
    return kAudio_NoError;
}

// Runs once per captured block. The state render needs is set before the client is called, and
// m_inCallback is true only for that call, which is what lets render refuse calls at other times.
void HalInputUnit::blockArrived(void* self, std::uint32_t frames)
{
    auto* unit = static_cast<HalInputUnit*>(self);
    if (!unit->m_callback.inputProc)
        return;
    unit->m_inCallback = true;
    unit->m_blockFrames = frames;
    unit->m_renderedFrames = 0;
    unit->m_timeStamp = {};
    unit->m_timeStamp.mSampleTime = double(unit->m_sampleTime);
    unit->m_timeStamp.mHostTime = monotonicNanoseconds();
    unit->m_timeStamp.mRateScalar = 1.0;
    unit->m_timeStamp.mFlags = kTimeStampSampleTimeValid | kTimeStampHostTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    // The client gets no buffers here, only the frame count; it fetches the samples by calling
    // render.
    unit->m_callback.inputProc(unit->m_callback.inputProcRefCon, &flags, &unit->m_timeStamp, kHalInputElement, frames,
        nullptr);
    unit->m_inCallback = false;
    // Advances by the whole block however much was rendered: blocks of 512 frames are stamped 0,
    // 512, 1024.
    unit->m_sampleTime += frames;
}

// Copies the next FRAMES frames of the current block and may be called several times per block:
// after 200 of 512 frames, the next call starts at frame 200 and may take at most 312.
OSStatus HalInputUnit::render(UInt32 frames, AudioBufferList* data)
{
    if (!m_inCallback)
        return status::kWrongState;
    // m_renderedFrames never exceeds m_blockFrames, thanks to this check, so the unsigned
    // subtraction cannot wrap.
    if (frames > m_blockFrames - m_renderedFrames)
        return status::kBadPropertySize;
    if (data->mNumberBuffers < m_clientFormat.mChannelsPerFrame)
        return status::kBadPropertyValue;
    const UInt64 bytes = UInt64(frames) * sizeof(float);
    // The buffers are all checked before the first copy, so a refused call writes nothing and uses
    // up no frames.
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        if (!data->mBuffers[b].mData || data->mBuffers[b].mDataByteSize < bytes)
            return status::kBadPropertySize;
    const UInt32 deviceChannels = m_capture->format().channels;
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b) {
        auto* out = static_cast<float*>(data->mBuffers[b].mData);
        // A client format may have more channels than the device: with 4 buffers and a stereo
        // source, buffers 0 and 1 get samples and 2 and 3 get silence.
        if (b < deviceChannels)
            std::memcpy(out, m_capture->plane(b) + m_renderedFrames, bytes);
        else
            std::fill_n(out, frames, 0.0f); // the file's channel map decides what these carry
    }
    m_renderedFrames += frames;
    return kAudio_NoError;
}

} // namespace platform::linux_audio
