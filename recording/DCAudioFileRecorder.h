#pragma once
// Records the default audio input device into one compressed audio file.
// One recorder serves one recording: construct, Configure, Start (only after
// Configure answered 0), then Stop and destroy, or destroy alone. Destroying
// it stops the unit before the file is completed, so the input callback is
// never running when the file goes away.

#include "platform/AudioToolbox.h"

class DCAudioFileRecorder {
public:
    // What ConfigureAU answers when the buffers cannot be had (memory full).
    static constexpr platform::OSStatus kBufferAllocationFailed = -108;

    DCAudioFileRecorder();
    virtual ~DCAudioFileRecorder();
    DCAudioFileRecorder(const DCAudioFileRecorder&) = delete;
    DCAudioFileRecorder& operator=(const DCAudioFileRecorder&) = delete;

    platform::OSStatus Configure(platform::FSRef parentDir, platform::CFStringRef fileName,
        const platform::AudioStreamBasicDescription* fileDataFormat);
    platform::OSStatus ConfigureAU();
    platform::OSStatus ConfigureOutputFile(platform::FSRef parentDir, platform::CFStringRef fileName,
        const platform::AudioStreamBasicDescription* fileDataFormat);
    platform::OSStatus Start();
    platform::OSStatus Stop();

    // The unit's input callback; INREFCON is the recorder. Runs on the
    // capture thread: allocates nothing, takes no lock.
    static platform::OSStatus AudioInputProc(void* inRefCon, platform::AudioUnitRenderActionFlags* ioActionFlags,
        const platform::AudioTimeStamp* inTimeStamp, platform::UInt32 inBusNumber, platform::UInt32 inNumberFrames,
        platform::AudioBufferList* ioData);

    // NUMBUFFERS buffers of one channel and BUFFERSIZE bytes each, or none.
    platform::AudioBufferList* AllocateAudioBufferList(platform::UInt32 numBuffers, platform::UInt32 bufferSize);
    void DestroyAudioBufferList(platform::AudioBufferList* list);

    // Set in Configure and left alone until destruction: the input callback
    // reads bufferList, audioUnit and outputFile without a lock.
    platform::AudioBufferList* bufferList = nullptr;
    platform::AudioUnit audioUnit = nullptr;
    platform::ExtAudioFileRef outputFile = nullptr;
    platform::AudioDeviceID inputDevice = 0;
    platform::UInt32 bufferFrameSize = 0;
    platform::AudioStreamBasicDescription clientFormat {};
    platform::AudioStreamBasicDescription deviceFormat {};
};
