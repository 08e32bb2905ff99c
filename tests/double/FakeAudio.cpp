/*
 * Stands in for the Mac's audio units, audio files and converters, so that recording logic runs
 * without a device. Most calls are first written as text to the shared log, where a planned
 * failure may end them before they change anything; otherwise they update the fake unit or file
 * behind the handle. A test opens and starts a unit, then delivers input; the logic's callback
 * renders known samples from the unit and writes them to a file, which keeps them for comparison.
 * Units and files stay owned by the fake after they are closed.
 */
#include "tests/double/FakeAudio.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace platform;

namespace test_double {

namespace {

std::string describe(const AudioStreamBasicDescription& f)
{
    // snprintf cuts a text that is too long for the buffer and still ends it with a zero.
    char text[160];
    std::snprintf(text, sizeof text,
        "{%g %s flags %u bytes/packet %u frames/packet %u bytes/frame %u channels %u bits %u}", f.mSampleRate,
        describeCode(f.mFormatID).c_str(), f.mFormatFlags, f.mBytesPerPacket, f.mFramesPerPacket, f.mBytesPerFrame,
        f.mChannelsPerFrame, f.mBitsPerChannel);
    return text;
}

std::string where(AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element, UInt32 size)
{
    return describeCode(property) + " scope " + std::to_string(scope) + " element " + std::to_string(element) + " size "
        + std::to_string(size);
}

// Handles are plain pointers to the fake's own objects, so these casts hold only for handles that
// this fake gave out.
FakeAudioUnit& unitOf(AudioUnit unit) { return *static_cast<FakeAudioUnit*>(unit); }
FakeAudioFile& fileOf(ExtAudioFileRef file) { return *static_cast<FakeAudioFile*>(file); }

} // namespace

// Shows a four-character code in quotes, highest byte first: 0x6C70636D becomes 'lpcm'. If one of
// the bytes cannot be printed the whole code is shown as a decimal number, so small property
// numbers stay readable.
std::string describeCode(UInt32 code)
{
    char text[7] = {'\'', 0, 0, 0, 0, '\'', 0};
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>((code >> (24 - 8 * i)) & 0xFF);
        if (!std::isprint(byte))
            return std::to_string(code);
        text[1 + i] = static_cast<char>(byte);
    }
    return text;
}

// Describes interleaved 32-bit floats, where one packet is one frame holding a sample of every
// channel: two channels give 8 bytes for each.
AudioStreamBasicDescription FakeAudio::floatDeviceFormat(Float64 rate, UInt32 channels)
{
    AudioStreamBasicDescription format;
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    format.mBytesPerPacket = 4 * channels;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4 * channels;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// The value tells both channel and frame: channel 1, frame 5 gives 200005. Frame numbers repeat
// after 100000, which keeps the values for ordinary channel counts below 2^24, where Float32 holds
// whole numbers exactly.
Float32 FakeAudio::sampleAt(UInt32 channel, UInt64 frame)
{
    return Float32(UInt64(channel + 1) * 100000 + frame % 100000);
}

// The call is logged even when it is made to fail, so a test sees the attempt. A planned failure
// applies to each call whose text starts with its prefix, and the first match decides; a longer
// prefix can therefore single out one property or size.
OSStatus FakeAudio::record(const std::string& call)
{
    m_log.add(call);
    for (const auto& [prefix, status] : m_failures) {
        if (call.compare(0, prefix.size(), prefix) == 0)
            return status;
    }
    return 0;
}

// Plays the device's part: calls the logic's input callback as if FRAMES had arrived. It needs a
// running unit with a callback set, otherwise nothing is called and an error comes back.
OSStatus FakeAudio::deliverInput(UInt32 frames)
{
    FakeAudioUnit* unit = lastUnit();
    if (!unit || !unit->running || !unit->inputCallback.inputProc)
        return kAudio_ParamError;
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp timeStamp;
    timeStamp.mSampleTime = unit->sampleTime;
    // Bus 1 is the input side, and no buffers are passed: the callback must fetch the samples
    // itself through audioUnitRender. That call moves the sample time on, not this one, so a
    // callback that does not render sees the same time again.
    return unit->inputCallback.inputProc(unit->inputCallback.inputProcRefCon, &flags, &timeStamp, 1, frames, nullptr);
}

Component FakeAudio::findNextComponent(Component previous, const ComponentDescription* d)
{
    // This call has no status to return, so the result of record is dropped; componentExists is
    // the way to make the search fail.
    record("FindNextComponent " + std::string(previous ? "after" : "first") + " " + describeCode(d->componentType) + " "
        + describeCode(d->componentSubType) + " " + describeCode(d->componentManufacturer) + " flags "
        + std::to_string(d->componentFlags) + " mask " + std::to_string(d->componentFlagsMask));
    const bool matches = d->componentType == kAudioUnitType_Output && d->componentSubType == kAudioUnitSubType_HALOutput
        && d->componentManufacturer == kAudioUnitManufacturer_Apple;
    // There is a single component to find, so a search that continues after a previous one ends
    // with null.
    if (!componentExists || previous || !matches)
        return nullptr;
    return &m_halComponent;
}

OSErr FakeAudio::openAComponent(Component, ComponentInstance* instance)
{
    if (OSStatus status = record("OpenAComponent"))
        return OSErr(status);
    // Each unit is allocated on its own, so the handle stays valid when the list grows.
    m_units.push_back(std::make_unique<FakeAudioUnit>());
    *instance = m_units.back().get();
    return 0;
}

OSErr FakeAudio::closeComponent(ComponentInstance instance)
{
    if (OSStatus status = record("CloseComponent"))
        return OSErr(status);
    // The object is only marked and not freed, so tests can still look at a unit after it was
    // closed.
    unitOf(instance).running = false;
    unitOf(instance).closed = true;
    return 0;
}

OSStatus FakeAudio::audioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
    AudioUnitElement element, const void* data, UInt32 dataSize)
{
    // The text is finished before record sees it, so a failing call is logged with its value too.
    // The size is checked before the data is read as a format or a number, and a callback is
    // logged without its pointers.
    std::string call = "AudioUnitSetProperty " + where(property, scope, element, dataSize);
    const bool isFormat
        = property == kAudioUnitProperty_StreamFormat && dataSize == sizeof(AudioStreamBasicDescription);
    if (property == kAudioOutputUnitProperty_SetInputCallback)
        call += " callback";
    else if (isFormat)
        call += " " + describe(*static_cast<const AudioStreamBasicDescription*>(data));
    else if (dataSize == sizeof(UInt32))
        call += " value " + std::to_string(*static_cast<const UInt32*>(data));
    if (OSStatus status = record(call))
        return status;

    FakeAudioUnit& u = unitOf(unit);
    // Only the callback and the output-scope format are kept for later calls. Other settings are
    // accepted and show up in the log alone, the element being logged but not checked.
    if (property == kAudioOutputUnitProperty_SetInputCallback) {
        if (dataSize != sizeof(AURenderCallbackStruct))
            return kAudio_ParamError;
        u.inputCallback = *static_cast<const AURenderCallbackStruct*>(data);
    } else if (property == kAudioUnitProperty_StreamFormat && scope == kAudioUnitScope_Output) {
        if (!isFormat)
            return kAudio_ParamError;
        u.clientFormat = *static_cast<const AudioStreamBasicDescription*>(data);
    }
    return 0;
}

OSStatus FakeAudio::audioUnitGetProperty(AudioUnit, AudioUnitPropertyID property, AudioUnitScope scope,
    AudioUnitElement element, void* data, UInt32* dataSize)
{
    if (OSStatus status = record("AudioUnitGetProperty " + where(property, scope, element, *dataSize)))
        return status;
    // Element 1 on the input scope is the device's side of the input, so this answers with the
    // format of the hardware and not with the one set by the client.
    if (property == kAudioUnitProperty_StreamFormat && scope == kAudioUnitScope_Input && element == 1) {
        if (*dataSize != sizeof deviceFormat)
            return kAudio_ParamError;
        std::memcpy(data, &deviceFormat, sizeof deviceFormat);
        return 0;
    }
    // The buffer size is given for whatever scope and element are asked; a data size that does not
    // match exactly is an error.
    if (property == kAudioDevicePropertyBufferFrameSize) {
        if (*dataSize != sizeof bufferFrameSize)
            return kAudio_ParamError;
        std::memcpy(data, &bufferFrameSize, sizeof bufferFrameSize);
        return 0;
    }
    return kAudio_ParamError;
}

OSStatus FakeAudio::audioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* dataSize, void* data)
{
    if (OSStatus status
        = record("AudioHardwareGetProperty " + describeCode(property) + " size " + std::to_string(*dataSize)))
        return status;
    // Only the default input device can be asked for. The failed size check comes before the copy,
    // so the caller's memory stays untouched.
    if (property != kAudioHardwarePropertyDefaultInputDevice || *dataSize != sizeof defaultInputDevice)
        return kAudio_ParamError;
    std::memcpy(data, &defaultInputDevice, sizeof defaultInputDevice);
    return 0;
}

OSStatus FakeAudio::audioUnitInitialize(AudioUnit unit)
{
    if (OSStatus status = record("AudioUnitInitialize"))
        return status;
    // Initializing and starting are separate flags and neither checks the other; the log is what
    // shows the order of the calls.
    unitOf(unit).initialized = true;
    return 0;
}

OSStatus FakeAudio::audioUnitUninitialize(AudioUnit unit)
{
    if (OSStatus status = record("AudioUnitUninitialize"))
        return status;
    unitOf(unit).initialized = false;
    return 0;
}

OSStatus FakeAudio::audioOutputUnitStart(AudioUnit unit)
{
    if (OSStatus status = record("AudioOutputUnitStart"))
        return status;
    unitOf(unit).running = true;
    return 0;
}

OSStatus FakeAudio::audioOutputUnitStop(AudioUnit unit)
{
    if (OSStatus status = record("AudioOutputUnitStop"))
        return status;
    unitOf(unit).running = false;
    return 0;
}

OSStatus FakeAudio::audioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags*, const AudioTimeStamp* timeStamp,
    UInt32 busNumber, UInt32 frames, AudioBufferList* data)
{
    // %g keeps six digits, so a time of 1234567 is logged as 1.23457e+06.
    char time[32] = "none";
    if (timeStamp)
        std::snprintf(time, sizeof time, "%g", timeStamp->mSampleTime);
    if (OSStatus status = record(
            "AudioUnitRender bus " + std::to_string(busNumber) + " frames " + std::to_string(frames) + " time " + time))
        return status;
    FakeAudioUnit& u = unitOf(unit);
    // Without a client format no number of buffers is demanded, but those in the list must still
    // be large enough.
    const UInt32 channels = u.clientFormat ? u.clientFormat->mChannelsPerFrame : 0;
    bool fits = data->mNumberBuffers >= channels;
    // Each buffer holds one channel of floats, so 512 frames need 2048 bytes. The product is taken
    // in 64 bits, as a huge frame count could wrap in 32 and seem to fit.
    for (UInt32 i = 0; fits && i < data->mNumberBuffers; ++i)
        fits = data->mBuffers[i].mData && UInt64(frames) * sizeof(Float32) <= data->mBuffers[i].mDataByteSize;
    // All buffers are checked before the first sample is written. A refused call is counted and
    // leaves the sample time where it was.
    if (!fits) {
        ++overruns;
        return kAudio_ParamError;
    }
    for (UInt32 i = 0; i < data->mNumberBuffers; ++i) {
        auto* samples = static_cast<Float32*>(data->mBuffers[i].mData);
        for (UInt32 f = 0; f < frames; ++f)
            samples[f] = sampleAt(i, UInt64(u.sampleTime) + f);
    }
    // The next render goes on where this one ended: after 512 frames from time 0 it starts at
    // frame 512, so gaps or repeats show in the recorded values.
    u.sampleTime += frames;
    return 0;
}

OSStatus FakeAudio::extAudioFileCreateNew(const FSRef* parentDirectory, const CFStringRef& fileName,
    AudioFileTypeID fileType, const AudioStreamBasicDescription* dataFormat, const AudioChannelLayout* layout,
    ExtAudioFileRef* file)
{
    const std::string path
        = parentDirectory->path.empty() ? "(no directory)/" + fileName : pathInDirectory(*parentDirectory, fileName);
    if (OSStatus status = record("ExtAudioFileCreateNew " + path + " type " + describeCode(fileType) + " "
            + describe(*dataFormat) + " layout " + (layout ? "some" : "none")))
        return status;
    if (parentDirectory->path.empty())
        return fnfErr;
    // An empty file stands in for the recording, so that tests see it on disk.
    std::FILE* onDisk = std::fopen(path.c_str(), "wb");
    // A path that cannot be opened fails before a fake file is made, so each entry in m_files had
    // its file on disk.
    if (!onDisk)
        return fnfErr;
    std::fclose(onDisk);
    m_files.push_back(std::make_unique<FakeAudioFile>());
    FakeAudioFile& created = *m_files.back();
    created.path = path;
    created.fileType = fileType;
    created.dataFormat = *dataFormat;
    *file = &created;
    return 0;
}

OSStatus FakeAudio::extAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 dataSize,
    const void* data)
{
    std::string call = "ExtAudioFileSetProperty " + describeCode(property) + " size " + std::to_string(dataSize);
    if (property == kExtAudioFileProperty_ClientDataFormat && dataSize == sizeof(AudioStreamBasicDescription))
        call += " " + describe(*static_cast<const AudioStreamBasicDescription*>(data));
    if (OSStatus status = record(call))
        return status;
    // The client format is the one property that can be set, and its size must match before it is
    // copied.
    if (property != kExtAudioFileProperty_ClientDataFormat || dataSize != sizeof(AudioStreamBasicDescription))
        return kAudio_ParamError;
    fileOf(file).clientFormat = *static_cast<const AudioStreamBasicDescription*>(data);
    return 0;
}

OSStatus FakeAudio::extAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* dataSize,
    void* data)
{
    if (OSStatus status
        = record("ExtAudioFileGetProperty " + describeCode(property) + " size " + std::to_string(*dataSize)))
        return status;
    if (property != kExtAudioFileProperty_AudioConverter || *dataSize != sizeof(AudioConverterRef))
        return kAudio_ParamError;
    // The converter is part of the fake file and lives as long as it. With converterExists off the
    // call still succeeds but hands out null, a case the caller has to test for apart from the
    // status.
    AudioConverterRef converter = converterExists ? &fileOf(file).converter : nullptr;
    // The pointer itself is copied into the caller's variable, hence the address of the local.
    std::memcpy(data, &converter, sizeof converter);
    return 0;
}

OSStatus FakeAudio::audioConverterSetProperty(AudioConverterRef converter, AudioConverterPropertyID property,
    UInt32 dataSize, const void* data)
{
    std::string call = "AudioConverterSetProperty " + describeCode(property) + " size " + std::to_string(dataSize);
    // The data is taken as a list of 32-bit numbers, so 8 bytes make two entries; a channel map of
    // 0 and 1 is logged as " 0 1".
    std::vector<SInt32> values(dataSize / sizeof(SInt32));
    std::memcpy(values.data(), data, values.size() * sizeof(SInt32));
    for (SInt32 value : values)
        call += " " + std::to_string(value);
    if (OSStatus status = record(call))
        return status;
    if (property != kAudioConverterChannelMap)
        return kAudio_ParamError;
    static_cast<FakeAudioConverter*>(converter)->channelMap = values;
    return 0;
}

OSStatus FakeAudio::extAudioFileWriteAsync(ExtAudioFileRef file, UInt32 frames, const AudioBufferList* data)
{
    if (OSStatus status
        = record("ExtAudioFileWriteAsync frames " + std::to_string(frames) + (data ? "" : " list none")))
        return status;
    FakeAudioFile& f = fileOf(file);
    if (f.disposed)
        return kAudio_ParamError;
    // A call without buffers is how the real interface is made ready before asynchronous writes
    // from an audio callback. It is noted in primed and adds no samples.
    if (!data) {
        f.primed = true;
        return 0;
    }
    // The list of channels grows to the widest write and does not shrink.
    if (f.channels.size() < data->mNumberBuffers)
        f.channels.resize(data->mNumberBuffers);
    for (UInt32 i = 0; i < data->mNumberBuffers; ++i) {
        // The size a buffer claims is checked before it is read, and a claim that is too small
        // counts as an overrun, like in audioUnitRender.
        if (UInt64(frames) * sizeof(Float32) > data->mBuffers[i].mDataByteSize) {
            ++overruns;
            return kAudio_ParamError;
        }
        const auto* samples = static_cast<const Float32*>(data->mBuffers[i].mData);
        f.channels[i].insert(f.channels[i].end(), samples, samples + frames);
    }
    // Reached only once each buffer was taken, so writes holds the frame counts of the accepted
    // calls in order.
    f.writes.push_back(frames);
    return 0;
}

OSStatus FakeAudio::extAudioFileDispose(ExtAudioFileRef file)
{
    if (OSStatus status = record("ExtAudioFileDispose"))
        return status;
    // The samples stay readable for the test, but later writes to this file are refused.
    fileOf(file).disposed = true;
    return 0;
}

// Stops and closes what the logic left open when the application ends. Lines are logged only for
// such leftovers, so a log without them shows that the logic had cleaned up itself. They go
// straight to the log, where planned failures do not apply.
void FakeAudio::applicationWillTerminate()
{
    for (auto& unit : m_units) {
        if (unit->running) {
            m_log.add("applicationWillTerminate: AudioOutputUnitStop");
            unit->running = false;
        }
    }
    for (auto& file : m_files) {
        if (!file->disposed) {
            m_log.add("applicationWillTerminate: ExtAudioFileDispose " + file->path);
            file->disposed = true;
        }
    }
}

} // namespace test_double
