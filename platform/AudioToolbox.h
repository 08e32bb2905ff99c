#pragma once
// THE CONTRACT between the voice recorder and the audio backend. Backends
// (platform/linux/audio/, tests/double/) implement AudioSystem; the recorder
// calls the free functions below, which check their handles and dispatch to
// the installed AudioSystem. Changes to this file are additive only: new
// members or constants, never a changed meaning of an existing one.
//
// The audio layer: an input unit that captures the default input device and
// calls a callback for each block, and an extended audio file that takes
// linear PCM in a client format, converts and encodes it to the file's data
// format and writes it on a writer of its own.
//
// Threading contract (backends must keep it; the recorder takes no lock):
//  - Everything but the input callback, AudioUnitRender and
//    ExtAudioFileWriteAsync is called on the main thread.
//  - After AudioOutputUnitStart returns 0 the unit calls the input callback
//    on a capture thread of its own, one call at a time, for each block.
//  - AudioOutputUnitStop returns only when the input callback is not running
//    and will not be called again for that unit (also when the unit never
//    started, and when stopped twice).
//  - AudioUnitRender is called from inside the input callback only.
//  - ExtAudioFileWriteAsync with frames is called on the capture thread: it
//    allocates nothing, takes no lock that a writer may hold for long, and
//    never blocks; the frames are copied out of the buffers before it returns.
//    The call with 0 frames and no buffer list is made once on the main
//    thread before the unit starts, to prepare the writer.
//  - ExtAudioFileDispose (main thread, after the unit has stopped) writes
//    everything still queued, completes and closes the file, and frees the
//    handle; it returns once the file on disk is complete.
//  - A recording cut off by a crash or kill should stay readable up to about
//    the last second (the backend's affair).
//
// What the recorder asks of a HAL input unit, in this order:
//  set  kAudioOutputUnitProperty_EnableIO        Input  1  UInt32 1
//  set  kAudioOutputUnitProperty_EnableIO        Output 0  UInt32 0
//  get  kAudioHardwarePropertyDefaultInputDevice (hardware)  AudioDeviceID
//  set  kAudioOutputUnitProperty_CurrentDevice   Global 0  AudioDeviceID
//  set  kAudioOutputUnitProperty_SetInputCallback Global 0 AURenderCallbackStruct
//  get  kAudioUnitProperty_StreamFormat          Input  1  the device's format
//       (only mSampleRate and mChannelsPerFrame are used)
//  set  kAudioUnitProperty_StreamFormat          Output 1  the client format:
//       Float32, packed, non-interleaved, the device's rate, >= 2 channels
//  get  kAudioDevicePropertyBufferFrameSize      Global 0  UInt32 frames
//  AudioUnitInitialize, then later AudioOutputUnitStart / AudioOutputUnitStop,
//  AudioUnitUninitialize and CloseComponent.
// A client format with more channels than the device: the device's channels
// go to the first buffers and a mono device's signal to the first buffer at
// least (the file's channel map copies it to both channels); the remaining
// buffers may hold anything.
//
// Inside one input callback for N frames the recorder may call
// AudioUnitRender several times with frame counts summing to N; each call
// delivers the next frames of that block. AudioUnitRender writes frames × 4
// bytes to each of mNumberBuffers buffers and must fail without writing when
// that exceeds a buffer's mDataByteSize or the list has fewer buffers than
// the client format has channels.
//
// Handles are pointers to objects that the backend derives from the Opaque*
// types below and hands out; none (nullptr) is never passed to a backend:
// the dispatchers answer kAudio_ParamError for it.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using UInt8 = std::uint8_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using Float32 = float;
using Float64 = double;
using Boolean = unsigned char;

using AudioFormatID = UInt32;
using AudioFormatFlags = UInt32;
using AudioUnitPropertyID = UInt32;
using AudioUnitScope = UInt32;
using AudioUnitElement = UInt32;
using AudioHardwarePropertyID = UInt32;
using AudioDeviceID = UInt32;
using AudioFileTypeID = UInt32;
using ExtAudioFilePropertyID = UInt32;
using AudioConverterPropertyID = UInt32;
using AudioUnitRenderActionFlags = UInt32;

// Status values that every backend shares. Others are the backend's choice;
// four-character codes read best in the recorder's status lines.
constexpr OSStatus kAudio_NoError = 0;
constexpr OSStatus kAudio_ParamError = -50; // no handle, or a missing argument
constexpr OSStatus fnfErr = -43; // no such file or directory

// Component lookup.
constexpr OSType kAudioUnitType_Output = fourCharCode("auou");
constexpr OSType kAudioUnitSubType_HALOutput = fourCharCode("ahal");
constexpr OSType kAudioUnitManufacturer_Apple = fourCharCode("appl");

// Unit properties.
constexpr AudioUnitPropertyID kAudioUnitProperty_StreamFormat = 8;
constexpr AudioUnitPropertyID kAudioOutputUnitProperty_CurrentDevice = 2000;
constexpr AudioUnitPropertyID kAudioOutputUnitProperty_EnableIO = 2003;
constexpr AudioUnitPropertyID kAudioOutputUnitProperty_SetInputCallback = 2005;
constexpr AudioUnitPropertyID kAudioDevicePropertyBufferFrameSize = fourCharCode("fsiz");

constexpr AudioUnitScope kAudioUnitScope_Global = 0;
constexpr AudioUnitScope kAudioUnitScope_Input = 1;
constexpr AudioUnitScope kAudioUnitScope_Output = 2;
// A HAL input unit's elements: its input side carries the device, its output
// side the client.
constexpr AudioUnitElement kHalInputElement = 1;
constexpr AudioUnitElement kHalOutputElement = 0;

// Hardware properties.
constexpr AudioHardwarePropertyID kAudioHardwarePropertyDefaultInputDevice = fourCharCode("dIn ");

// Formats.
constexpr AudioFormatID kAudioFormatLinearPCM = fourCharCode("lpcm");
constexpr AudioFormatID kAudioFormatMPEG4AAC = fourCharCode("aac ");
constexpr AudioFormatFlags kAudioFormatFlagIsFloat = 1;
constexpr AudioFormatFlags kAudioFormatFlagIsBigEndian = 2;
constexpr AudioFormatFlags kAudioFormatFlagIsSignedInteger = 4;
constexpr AudioFormatFlags kAudioFormatFlagIsPacked = 8;
constexpr AudioFormatFlags kAudioFormatFlagIsNonInterleaved = 32;

// Files and converters.
constexpr AudioFileTypeID kAudioFileM4AType = fourCharCode("m4af");
constexpr ExtAudioFilePropertyID kExtAudioFileProperty_ClientDataFormat = fourCharCode("cfmt");
constexpr ExtAudioFilePropertyID kExtAudioFileProperty_AudioConverter = fourCharCode("acnv");
constexpr AudioConverterPropertyID kAudioConverterChannelMap = fourCharCode("chmp");

struct AudioStreamBasicDescription {
    Float64 mSampleRate = 0;
    AudioFormatID mFormatID = 0;
    AudioFormatFlags mFormatFlags = 0;
    UInt32 mBytesPerPacket = 0;
    UInt32 mFramesPerPacket = 0;
    UInt32 mBytesPerFrame = 0;
    UInt32 mChannelsPerFrame = 0;
    UInt32 mBitsPerChannel = 0;
    UInt32 mReserved = 0;
    bool operator==(const AudioStreamBasicDescription&) const = default;
};

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// A variable-length list: mBuffers has mNumberBuffers entries, the storage
// extending past the declared one (allocate audioBufferListSize(n) bytes).
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

constexpr std::size_t audioBufferListSize(UInt32 numberBuffers)
{
    return offsetof(AudioBufferList, mBuffers) + (numberBuffers > 0 ? numberBuffers : 1) * sizeof(AudioBuffer);
}

struct AudioTimeStamp {
    Float64 mSampleTime = 0; // frames since the unit started
    UInt64 mHostTime = 0; // nanoseconds, CLOCK_MONOTONIC
    Float64 mRateScalar = 0;
    UInt64 mWordClockTime = 0;
    UInt32 mFlags = 0;
    UInt32 mReserved = 0;
};

// No channel layout is ever passed (nullptr); declared for the signatures.
struct AudioChannelLayout;

// A directory (or file) of the file system. On POSIX, its absolute,
// resolved path without a trailing separator ("/" for the root).
struct FSRef {
    std::string path;
};

// The path of NAME inside the directory DIRECTORY.
std::string pathInDirectory(const FSRef& directory, const std::string& name);

using CFStringRef = std::string;

// Backend objects behind the handles.
struct OpaqueComponent {
protected:
    ~OpaqueComponent() = default;
};
struct OpaqueComponentInstance {
protected:
    ~OpaqueComponentInstance() = default;
};
struct OpaqueExtAudioFile {
protected:
    ~OpaqueExtAudioFile() = default;
};
struct OpaqueAudioConverter {
protected:
    ~OpaqueAudioConverter() = default;
};

using Component = OpaqueComponent*; // a registered component: not owned
using ComponentInstance = OpaqueComponentInstance*; // owned: CloseComponent
using AudioUnit = ComponentInstance;
using ExtAudioFileRef = OpaqueExtAudioFile*; // owned: ExtAudioFileDispose
using AudioConverterRef = OpaqueAudioConverter*; // belongs to its file

struct ComponentDescription {
    OSType componentType = 0;
    OSType componentSubType = 0;
    OSType componentManufacturer = 0;
    UInt32 componentFlags = 0;
    UInt32 componentFlagsMask = 0;
};

// The unit's input callback; IODATA is none for an input callback.
using AURenderCallback = OSStatus (*)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
    const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData);

struct AURenderCallbackStruct {
    AURenderCallback inputProc = nullptr;
    void* inputProcRefCon = nullptr;
};

// The backend. Handles given to it are never none; pointers to data are
// never none unless a comment says so. Sizes are in bytes.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // The first component after PREVIOUS (none: from the start) that matches
    // DESCRIPTION (zero fields match anything), or none.
    virtual Component findNextComponent(Component previous, const ComponentDescription* description) = 0;
    virtual OSErr openAComponent(Component component, ComponentInstance* instance) = 0;
    // Stops a running unit first; the handle is invalid afterwards.
    virtual OSErr closeComponent(ComponentInstance instance) = 0;

    virtual OSStatus audioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
        AudioUnitElement element, const void* data, UInt32 dataSize)
        = 0;
    // DATASIZE holds the room at DATA and receives the size written.
    virtual OSStatus audioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
        AudioUnitElement element, void* data, UInt32* dataSize)
        = 0;
    virtual OSStatus audioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* dataSize, void* data) = 0;
    virtual OSStatus audioUnitInitialize(AudioUnit unit) = 0;
    virtual OSStatus audioUnitUninitialize(AudioUnit unit) = 0;
    virtual OSStatus audioOutputUnitStart(AudioUnit unit) = 0;
    virtual OSStatus audioOutputUnitStop(AudioUnit unit) = 0;
    // Capture thread, inside the input callback; DATA receives FRAMES frames
    // per buffer in the client format.
    virtual OSStatus audioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* actionFlags,
        const AudioTimeStamp* timeStamp, UInt32 busNumber, UInt32 frames, AudioBufferList* data)
        = 0;

    // LAYOUT may be none (and is, from the recorder).
    virtual OSStatus extAudioFileCreateNew(const FSRef* parentDirectory, const CFStringRef& fileName,
        AudioFileTypeID fileType, const AudioStreamBasicDescription* dataFormat, const AudioChannelLayout* layout,
        ExtAudioFileRef* file)
        = 0;
    virtual OSStatus extAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 dataSize,
        const void* data)
        = 0;
    virtual OSStatus extAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* dataSize,
        void* data)
        = 0;
    // kAudioConverterChannelMap: one SInt32 per output channel naming the
    // client channel it takes.
    virtual OSStatus audioConverterSetProperty(AudioConverterRef converter, AudioConverterPropertyID property,
        UInt32 dataSize, const void* data)
        = 0;
    // FRAMES 0 and DATA none: prepare the writer (main thread). Otherwise the
    // capture thread: copy and queue, never block, never allocate.
    virtual OSStatus extAudioFileWriteAsync(ExtAudioFileRef file, UInt32 frames, const AudioBufferList* data) = 0;
    virtual OSStatus extAudioFileDispose(ExtAudioFileRef file) = 0;

    // The process ends right after this (terminate:): stop every running
    // unit and complete every file still open, so that a recording cut off
    // by the end keeps its last second. Main thread.
    virtual void applicationWillTerminate() { }
};

// The installed backend (aborts when none is installed).
AudioSystem& audioSystem();

// Dispatchers. Unit, file and converter operations given no handle do
// nothing and answer kAudio_ParamError.
Component FindNextComponent(Component aComponent, const ComponentDescription* looking);
OSErr OpenAComponent(Component aComponent, ComponentInstance* ci);
OSErr CloseComponent(ComponentInstance aComponentInstance);
OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
    AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
    AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
OSStatus AudioHardwareGetProperty(AudioHardwarePropertyID inPropertyID, UInt32* ioPropertyDataSize,
    void* outPropertyData);
OSStatus AudioUnitInitialize(AudioUnit inUnit);
OSStatus AudioUnitUninitialize(AudioUnit inUnit);
OSStatus AudioOutputUnitStart(AudioUnit ci);
OSStatus AudioOutputUnitStop(AudioUnit ci);
OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
    UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData);
OSStatus ExtAudioFileCreateNew(const FSRef* inParentDir, const CFStringRef& inFileName, AudioFileTypeID inFileType,
    const AudioStreamBasicDescription* inStreamDesc, const AudioChannelLayout* inChannelLayout,
    ExtAudioFileRef* outExtAudioFile);
OSStatus ExtAudioFileSetProperty(ExtAudioFileRef inExtAudioFile, ExtAudioFilePropertyID inPropertyID,
    UInt32 inPropertyDataSize, const void* inPropertyData);
OSStatus ExtAudioFileGetProperty(ExtAudioFileRef inExtAudioFile, ExtAudioFilePropertyID inPropertyID,
    UInt32* ioPropertyDataSize, void* outPropertyData);
OSStatus AudioConverterSetProperty(AudioConverterRef inAudioConverter, AudioConverterPropertyID inPropertyID,
    UInt32 inPropertyDataSize, const void* inPropertyData);
OSStatus ExtAudioFileWriteAsync(ExtAudioFileRef inExtAudioFile, UInt32 inNumberFrames, const AudioBufferList* ioData);
OSStatus ExtAudioFileDispose(ExtAudioFileRef inExtAudioFile);

// A reference to the existing item at PATH (a NUL-terminated file-system
// path), resolved to an absolute path: 0, or fnfErr when nothing is there.
// ISDIRECTORY may be none. Needs no backend.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);

} // namespace platform
