#pragma once
// The test double of the audio layer: one input device, HAL input units and
// extended audio files, every call recorded in a CallLog as text, e.g.
//   "AudioUnitSetProperty 2003 scope 1 element 1 size 4 value 1"
// A test can make any call fail (by the start of its text), choose the
// device's format and buffer size, drive a running unit's input callback,
// and read back the formats, the channel map and the audio that was written.
// Everything runs on the test's thread.

#include "platform/AudioToolbox.h"
#include "tests/double/CallLog.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_double {

struct FakeAudioUnit final : platform::OpaqueComponentInstance {
    bool initialized = false;
    bool running = false;
    bool closed = false;
    platform::AURenderCallbackStruct inputCallback {};
    std::optional<platform::AudioStreamBasicDescription> clientFormat;
    platform::Float64 sampleTime = 0;
};

struct FakeAudioConverter final : platform::OpaqueAudioConverter {
    std::optional<std::vector<platform::SInt32>> channelMap;
};

struct FakeAudioFile final : platform::OpaqueExtAudioFile {
    std::string path;
    platform::AudioFileTypeID fileType = 0;
    platform::AudioStreamBasicDescription dataFormat {};
    std::optional<platform::AudioStreamBasicDescription> clientFormat;
    FakeAudioConverter converter;
    bool primed = false;
    bool disposed = false;
    // The client audio written, one vector of samples per channel.
    std::vector<std::vector<platform::Float32>> channels;
    std::vector<platform::UInt32> writes; // frame counts
};

class FakeAudio final : public platform::AudioSystem {
public:
    explicit FakeAudio(CallLog& log) : m_log(log) { }

    // Test handles.
    // Every later call whose text starts with PREFIX answers STATUS and has
    // no effect (OpenAComponent answers the low 16 bits).
    void fail(std::string prefix, platform::OSStatus status) { m_failures.emplace_back(std::move(prefix), status); }
    void clearFailures() { m_failures.clear(); }
    bool componentExists = true;
    bool converterExists = true;
    platform::AudioDeviceID defaultInputDevice = 73;
    platform::UInt32 bufferFrameSize = 512;
    platform::AudioStreamBasicDescription deviceFormat = floatDeviceFormat(48000, 2);
    static platform::AudioStreamBasicDescription floatDeviceFormat(platform::Float64 rate, platform::UInt32 channels);

    // Calls the running unit's input callback for one block of FRAMES frames,
    // as the capture thread would; answers the callback's status.
    platform::OSStatus deliverInput(platform::UInt32 frames);
    // The sample that rendering gives channel CHANNEL at frame FRAME since start.
    static platform::Float32 sampleAt(platform::UInt32 channel, platform::UInt64 frame);

    FakeAudioUnit* lastUnit() const { return m_units.empty() ? nullptr : m_units.back().get(); }
    FakeAudioFile* lastFile() const { return m_files.empty() ? nullptr : m_files.back().get(); }
    std::size_t unitCount() const { return m_units.size(); }
    std::size_t fileCount() const { return m_files.size(); }
    // Render calls that asked for more than the buffers hold (never filled).
    int overruns = 0;

    // platform::AudioSystem
    platform::Component findNextComponent(platform::Component previous,
        const platform::ComponentDescription* description) override;
    platform::OSErr openAComponent(platform::Component component, platform::ComponentInstance* instance) override;
    platform::OSErr closeComponent(platform::ComponentInstance instance) override;
    platform::OSStatus audioUnitSetProperty(platform::AudioUnit unit, platform::AudioUnitPropertyID property,
        platform::AudioUnitScope scope, platform::AudioUnitElement element, const void* data,
        platform::UInt32 dataSize) override;
    platform::OSStatus audioUnitGetProperty(platform::AudioUnit unit, platform::AudioUnitPropertyID property,
        platform::AudioUnitScope scope, platform::AudioUnitElement element, void* data,
        platform::UInt32* dataSize) override;
    platform::OSStatus audioHardwareGetProperty(platform::AudioHardwarePropertyID property, platform::UInt32* dataSize,
        void* data) override;
    platform::OSStatus audioUnitInitialize(platform::AudioUnit unit) override;
    platform::OSStatus audioUnitUninitialize(platform::AudioUnit unit) override;
    platform::OSStatus audioOutputUnitStart(platform::AudioUnit unit) override;
    platform::OSStatus audioOutputUnitStop(platform::AudioUnit unit) override;
    platform::OSStatus audioUnitRender(platform::AudioUnit unit, platform::AudioUnitRenderActionFlags* actionFlags,
        const platform::AudioTimeStamp* timeStamp, platform::UInt32 busNumber, platform::UInt32 frames,
        platform::AudioBufferList* data) override;
    platform::OSStatus extAudioFileCreateNew(const platform::FSRef* parentDirectory,
        const platform::CFStringRef& fileName, platform::AudioFileTypeID fileType,
        const platform::AudioStreamBasicDescription* dataFormat, const platform::AudioChannelLayout* layout,
        platform::ExtAudioFileRef* file) override;
    platform::OSStatus extAudioFileSetProperty(platform::ExtAudioFileRef file,
        platform::ExtAudioFilePropertyID property, platform::UInt32 dataSize, const void* data) override;
    platform::OSStatus extAudioFileGetProperty(platform::ExtAudioFileRef file,
        platform::ExtAudioFilePropertyID property, platform::UInt32* dataSize, void* data) override;
    platform::OSStatus audioConverterSetProperty(platform::AudioConverterRef converter,
        platform::AudioConverterPropertyID property, platform::UInt32 dataSize, const void* data) override;
    platform::OSStatus extAudioFileWriteAsync(platform::ExtAudioFileRef file, platform::UInt32 frames,
        const platform::AudioBufferList* data) override;
    platform::OSStatus extAudioFileDispose(platform::ExtAudioFileRef file) override;
    // Logs "applicationWillTerminate: AudioOutputUnitStop" and
    // "applicationWillTerminate: ExtAudioFileDispose PATH" for each unit it
    // stops and file it completes; nothing when none is open.
    void applicationWillTerminate() override;

private:
    struct HalComponent final : platform::OpaqueComponent { };

    // Logs CALL; the status of the first failure rule that matches, or 0.
    platform::OSStatus record(const std::string& call);

    CallLog& m_log;
    std::vector<std::pair<std::string, platform::OSStatus>> m_failures;
    HalComponent m_halComponent;
    std::vector<std::unique_ptr<FakeAudioUnit>> m_units;
    std::vector<std::unique_ptr<FakeAudioFile>> m_files;
};

// "'fsiz'" for a code of four printable characters, else the decimal number.
std::string describeCode(platform::UInt32 code);

} // namespace test_double
