/*
 * Records the default input device into an M4A file. Configure readies the audio unit and then the
 * file, Start sets the unit calling AudioInputProc, and each call renders the captured block into
 * bufferList and queues it for the file's asynchronous writer. The callback uses the unit, the
 * file and the buffers without a lock, so they must be in place before Start and may be released
 * only after Stop.
 */
#include "recording/DCAudioFileRecorder.h"

#include "recording/StatusCode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace platform;

namespace {

// Builds the format in which the unit hands over audio and the file accepts it. Non-interleaved
// means one buffer per channel, so the byte sizes count a single channel: 4 bytes a frame even for
// stereo. A mono device at 44100 Hz gives two channels at 44100 Hz.
AudioStreamBasicDescription clientFormatFor(const AudioStreamBasicDescription& device)
{
    AudioStreamBasicDescription client;
    // The device's own rate is kept, as the unit does not resample input; a file with another rate
    // leaves that to the file's converter.
    client.mSampleRate = device.mSampleRate;
    client.mFormatID = kAudioFormatLinearPCM;
    client.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    client.mBytesPerPacket = sizeof(Float32);
    client.mFramesPerPacket = 1;
    client.mBytesPerFrame = sizeof(Float32);
    // A mono device still yields a stereo client; the file's channel map
    // puts the one channel on both.
    client.mChannelsPerFrame = device.mChannelsPerFrame >= 2 ? device.mChannelsPerFrame : 2;
    client.mBitsPerChannel = 32;
    client.mReserved = 0;
    return client;
}

} // namespace

DCAudioFileRecorder::DCAudioFileRecorder() = default;

DCAudioFileRecorder::~DCAudioFileRecorder()
{
    // Stopping first guarantees that no callback is using the file, the unit
    // or the buffers while they go away.
    Stop();
    // Disposing finishes the writes still queued and closes the file, so it has to follow the last
    // callback.
    if (outputFile)
        ExtAudioFileDispose(outputFile);
    if (audioUnit) {
        AudioUnitUninitialize(audioUnit);
        CloseComponent(audioUnit);
    }
    DestroyAudioBufferList(bufferList);
}

// The unit comes first because the file setup needs the device and client formats read there. It
// also means that a failure in the unit leaves no file behind.
OSStatus DCAudioFileRecorder::Configure(FSRef parentDir, CFStringRef fileName,
    const AudioStreamBasicDescription* fileDataFormat)
{
    OSStatus status = ConfigureAU();
    if (status != 0)
        return status;
    return ConfigureOutputFile(std::move(parentDir), std::move(fileName), fileDataFormat);
}

OSStatus DCAudioFileRecorder::ConfigureAU()
{
    ComponentDescription description;
    description.componentType = kAudioUnitType_Output;
    description.componentSubType = kAudioUnitSubType_HALOutput;
    description.componentManufacturer = kAudioUnitManufacturer_Apple;
    description.componentFlags = 0;
    description.componentFlagsMask = 0;
    Component component = FindNextComponent(nullptr, &description);

    if (component) {
        OSErr opened = OpenAComponent(component, &audioUnit);
        if (opened != 0) {
            // Keeps the destructor from closing a unit that never opened.
            audioUnit = nullptr;
            return OSStatus(opened);
        }
    }

    // This kind of unit starts with output on and input off. Capture needs the reverse, and it is
    // set before the device is chosen, since an input-only device could not serve a unit still set
    // for output.
    UInt32 enableIO = 1;
    OSStatus status = AudioUnitSetProperty(audioUnit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input,
        kHalInputElement, &enableIO, sizeof enableIO);
    if (status == 0) {
        enableIO = 0;
        AudioUnitSetProperty(audioUnit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Output, kHalOutputElement,
            &enableIO, sizeof enableIO);
    }

    UInt32 size = sizeof inputDevice;
    status = AudioHardwareGetProperty(kAudioHardwarePropertyDefaultInputDevice, &size, &inputDevice);
    if (status != 0) {
        std::fprintf(stderr, "failed to get default input device\n");
        return status;
    }

    status = AudioUnitSetProperty(audioUnit, kAudioOutputUnitProperty_CurrentDevice, kAudioUnitScope_Global, 0,
        &inputDevice, sizeof inputDevice);
    if (status != 0) {
        std::fprintf(stderr, "failed to set AU input device\n");
        return status;
    }

    AURenderCallbackStruct callback;
    callback.inputProc = AudioInputProc;
    // The callback gets back to the recorder through this pointer, so the object must stay at its
    // address while the unit runs.
    callback.inputProcRefCon = this;
    AudioUnitSetProperty(audioUnit, kAudioOutputUnitProperty_SetInputCallback, kAudioUnitScope_Global, 0, &callback,
        sizeof callback);

    // The input scope of the input element is the hardware's side: what the device delivers,
    // before any conversion.
    size = sizeof deviceFormat;
    status = AudioUnitGetProperty(audioUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, kHalInputElement,
        &deviceFormat, &size);
    if (status != 0) {
        std::fprintf(stderr, "failed to get input device ASBD\n");
        return status;
    }

    clientFormat = clientFormatFor(deviceFormat);
    // The output scope of the same element is the side the callback reads from. Setting it makes
    // the unit convert to the client format.
    status = AudioUnitSetProperty(audioUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, kHalInputElement,
        &clientFormat, sizeof clientFormat);
    if (status != 0) {
        std::fprintf(stderr, "failed to set input device ASBD\n");
        return status;
    }

    // The frames the device delivers at a time. This sizes the buffers and later serves as the
    // callback's capacity, so the two must stay in step.
    size = sizeof bufferFrameSize;
    status = AudioUnitGetProperty(audioUnit, kAudioDevicePropertyBufferFrameSize, kAudioUnitScope_Global, 0,
        &bufferFrameSize, &size);
    if (status != 0) {
        std::fprintf(stderr, "failed to get audio sample size\n");
        return status;
    }

    // Comes after the device and formats are set, as a stream format cannot generally be changed
    // on an initialized unit.
    status = AudioUnitInitialize(audioUnit);
    if (status != 0) {
        std::fprintf(stderr, "failed to initialize AU\n");
        return status;
    }

    // A buffer of no frames could never take a block, and a size that does
    // not fit 32 bits would make buffers smaller than the unit fills.
    const UInt32 bytesPerFrame = clientFormat.mBytesPerFrame;
    // With 512 frames of 4 bytes, each channel gets a buffer of 2048 bytes; a stereo client has
    // two of them.
    if (bufferFrameSize > 0 && bufferFrameSize <= std::numeric_limits<UInt32>::max() / bytesPerFrame)
        bufferList = AllocateAudioBufferList(clientFormat.mChannelsPerFrame, bytesPerFrame * bufferFrameSize);
    if (!bufferList) {
        std::fprintf(stderr, "failed to allocate buffers\n");
        return kBufferAllocationFailed;
    }
    return 0;
}

// FILEDATAFORMAT describes what is stored in the file, while clientFormat describes what the
// callback writes. The file object converts between them.
OSStatus DCAudioFileRecorder::ConfigureOutputFile(FSRef parentDir, CFStringRef fileName,
    const AudioStreamBasicDescription* fileDataFormat)
{
    OSStatus status
        = ExtAudioFileCreateNew(&parentDir, fileName, kAudioFileM4AType, fileDataFormat, nullptr, &outputFile);
    if (status != 0) {
        // Only a file that was created is ever disposed of.
        outputFile = nullptr;
        std::fprintf(stderr, "ExtAudioFileCreateNew FAILED! %d '%-4.4s'\n", int(status),
            recording::fourCharText(status).text);
        return status;
    }

    // Must precede the channel map below: setting the client format is what gives the file its
    // converter.
    status = ExtAudioFileSetProperty(outputFile, kExtAudioFileProperty_ClientDataFormat, sizeof clientFormat,
        &clientFormat);
    if (status != 0) {
        std::fprintf(stderr, "ExtAudioFileSetProperty FAILED! '%-4.4s'\n", recording::fourCharText(status).text);
        return status;
    }

    // Only the first client channel carries a mono device's signal: the file
    // takes it for both of its channels.
    if (deviceFormat.mChannelsPerFrame == 1 && clientFormat.mChannelsPerFrame == 2) {
        AudioConverterRef converter = nullptr;
        UInt32 size = sizeof converter;
        ExtAudioFileGetProperty(outputFile, kExtAudioFileProperty_AudioConverter, &size, &converter);
        if (converter) {
            // The index is the output channel and the value the source channel, so {0, 0} feeds
            // client channel 0 to both left and right.
            SInt32 channelMap[2] = {0, 0};
            AudioConverterSetProperty(converter, kAudioConverterChannelMap, sizeof channelMap, channelMap);
        }
    }

    // Prepares the asynchronous writer here, so that the first write on the
    // capture thread finds it ready.
    status = ExtAudioFileWriteAsync(outputFile, 0, nullptr);
    if (status != 0) {
        std::fprintf(stderr, "ExtAudioFileWriteAsync FAILED! '%-4.4s'\n", recording::fourCharText(status).text);
        return status;
    }
    return 0;
}

// Runs on the unit's capture thread. The unit passes no data with an input callback, so the audio
// is fetched with AudioUnitRender. A failed write does not end the loop: later pieces are still
// tried, and the first write error is the one returned.
OSStatus DCAudioFileRecorder::AudioInputProc(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
    const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList* /*ioData*/)
{
    auto* recorder = static_cast<DCAudioFileRecorder*>(inRefCon);
    const UInt32 capacity = recorder->bufferFrameSize;
    if (!recorder->bufferList || capacity == 0)
        return kAudio_ParamError;

    // A block larger than the buffers (the device's buffer size grew) is
    // taken in buffer-sized pieces, each rendered and queued in turn, so
    // that nothing is written past the buffers and no audio is dropped.
    AudioTimeStamp pieceTime {};
    const AudioTimeStamp* timeStamp = inTimeStamp;
    OSStatus result = 0;
    UInt32 done = 0;
    do {
        // With a capacity of 512, a block of 1200 frames is taken as 512, 512 and 176. As a piece
        // never exceeds what remains, the subtraction cannot wrap.
        const UInt32 frames = std::min(inNumberFrames - done, capacity);
        OSStatus status
            = AudioUnitRender(recorder->audioUnit, ioActionFlags, timeStamp, inBusNumber, frames, recorder->bufferList);
        if (status != 0)
            std::fprintf(stderr, "AudioUnitRender() failed with error %i\n", int(status));

        // The asynchronous write copies the samples into its own buffer before returning, so the
        // next piece can reuse bufferList, and the disk is not waited for on this thread.
        status = ExtAudioFileWriteAsync(recorder->outputFile, frames, recorder->bufferList);
        if (status != 0) {
            std::fprintf(stderr, "ExtAudioFileWrite FAILED! %d '%-4.4s'\n", int(status),
                recording::fourCharText(status).text);
            if (result == 0)
                result = status;
        }

        done += frames;
        if (inTimeStamp && done < inNumberFrames) {
            // Each piece starts from the block's original time, as DONE is already the total so
            // far: in the example above the offsets are 0, 512 and 1024 frames. The caller's time
            // stamp is const and stays untouched.
            pieceTime = *inTimeStamp;
            pieceTime.mSampleTime += done;
            timeStamp = &pieceTime;
        }
    } while (done < inNumberFrames);
    return result;
}

OSStatus DCAudioFileRecorder::Start()
{
    OSStatus status = AudioOutputUnitStart(audioUnit);
    if (status != 0)
        std::fprintf(stderr, "failed to start AU\n");
    else
        std::fprintf(stderr, "Recording started...\n");
    return status;
}

// Also called by the destructor, whether or not Start ever ran; the status is ignored there.
OSStatus DCAudioFileRecorder::Stop()
{
    OSStatus status = AudioOutputUnitStop(audioUnit);
    if (status != 0)
        std::fprintf(stderr, "failed to stop AU\n");
    else
        std::fprintf(stderr, "Recording stoped.\n");
    return status;
}

// Returns a list with one mono buffer of BUFFERSIZE bytes per channel, or null with nothing left
// allocated. The caller owns it and frees it with DestroyAudioBufferList.
AudioBufferList* DCAudioFileRecorder::AllocateAudioBufferList(UInt32 numBuffers, UInt32 bufferSize)
{
    // The list is a header with a variable number of buffers behind it, hence the computed size.
    // Zeroed memory leaves each mData null until it is filled.
    auto* list = static_cast<AudioBufferList*>(std::calloc(1, audioBufferListSize(numBuffers)));
    if (!list)
        return nullptr;
    list->mNumberBuffers = numBuffers;
    for (UInt32 i = 0; i < numBuffers; ++i) {
        AudioBuffer& buffer = list->mBuffers[i];
        buffer.mNumberChannels = 1;
        buffer.mDataByteSize = bufferSize;
        buffer.mData = std::malloc(bufferSize);
        if (!buffer.mData) {
            // The buffer count is already set in full, so this walks buffers not reached yet as
            // well; their null pointers are harmless to free.
            DestroyAudioBufferList(list);
            return nullptr;
        }
    }
    return list;
}

// Accepts null, as after a setup that failed before the buffers were made, and a partly filled
// list. The samples go first, since the list holds the only pointers to them.
void DCAudioFileRecorder::DestroyAudioBufferList(AudioBufferList* list)
{
    if (!list)
        return;
    for (UInt32 i = 0; i < list->mNumberBuffers; ++i)
        std::free(list->mBuffers[i].mData);
    std::free(list);
}
