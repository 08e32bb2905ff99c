#pragma once
// The audio layer on Linux: the HAL input unit captures the default
// PulseAudio source; the extended audio file writes AAC into an MPEG-4 audio
// file through FFmpeg.

#include "platform/AudioToolbox.h"
#include "platform/linux/audio/PulseConnection.h"

#include <memory>
#include <mutex>
#include <set>

namespace platform::linux_audio {

class PulseAudioSystem final : public AudioSystem {
public:
    PulseAudioSystem();
    ~PulseAudioSystem() override;

    Component findNextComponent(Component previous, const ComponentDescription* description) override;
    OSErr openAComponent(Component component, ComponentInstance* instance) override;
    // Deletes the unit, so INSTANCE must be one that is still open.
    OSErr closeComponent(ComponentInstance instance) override;

    OSStatus audioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
        AudioUnitElement element, const void* data, UInt32 dataSize) override;
    OSStatus audioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
        AudioUnitElement element, void* data, UInt32* dataSize) override;
    // DATASIZE goes in as the room at DATA and comes out as the bytes written; on an error both
    // stay unchanged. Only the default input device can be asked for.
    OSStatus audioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* dataSize, void* data) override;
    OSStatus audioUnitInitialize(AudioUnit unit) override;
    OSStatus audioUnitUninitialize(AudioUnit unit) override;
    OSStatus audioOutputUnitStart(AudioUnit unit) override;
    OSStatus audioOutputUnitStop(AudioUnit unit) override;
    OSStatus audioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timeStamp,
        UInt32 busNumber, UInt32 frames, AudioBufferList* data) override;

    // LAYOUT is ignored. The other pointers must not be null, or the result is kAudio_ParamError.
    OSStatus extAudioFileCreateNew(const FSRef* parentDirectory, const CFStringRef& fileName, AudioFileTypeID fileType,
        const AudioStreamBasicDescription* dataFormat, const AudioChannelLayout* layout,
        ExtAudioFileRef* file) override;
    OSStatus extAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 dataSize,
        const void* data) override;
    OSStatus extAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* dataSize,
        void* data) override;
    OSStatus audioConverterSetProperty(AudioConverterRef converter, AudioConverterPropertyID property, UInt32 dataSize,
        const void* data) override;
    OSStatus extAudioFileWriteAsync(ExtAudioFileRef file, UInt32 frames, const AudioBufferList* data) override;
    OSStatus extAudioFileDispose(ExtAudioFileRef file) override;
    void applicationWillTerminate() override;

private:
    // The server connection, made on first use and again after it broke.
    std::shared_ptr<PulseConnection> connection();
    // Static, so that it can be passed as a plain function pointer; SELF is the system.
    static std::shared_ptr<PulseConnection> connectionFor(void* self);

    // Recursive: a sound server's answer is awaited with the main loop
    // turning, and what the loop runs may ask for the connection again.
    std::recursive_mutex m_connectionLock;
    std::shared_ptr<PulseConnection> m_connection;
    // What is open, for the end of the process (main thread only).
    std::set<OpaqueComponentInstance*> m_units;
    std::set<OpaqueExtAudioFile*> m_files;
};

} // namespace platform::linux_audio
