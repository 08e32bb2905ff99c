#pragma once
// The HAL input unit: captures one PulseAudio source and calls the client's
// input callback on the capture thread for each block. Inside the callback,
// render hands out the block in the client format, channel by channel.

#include "platform/AudioToolbox.h"
#include "platform/linux/audio/PulseCapture.h"

#include <atomic>
#include <memory>

namespace platform::linux_audio {

class HalInputUnit final : public OpaqueComponentInstance {
public:
    // Frames per block, the unit's I/O buffer size.
    static constexpr UInt32 kBufferFrames = 512;

    // CONNECT yields the server connection (none when unreachable).
    using Connector = std::shared_ptr<PulseConnection> (*)(void* context);
    HalInputUnit(Connector connect, void* context);
    ~HalInputUnit();
    HalInputUnit(const HalInputUnit&) = delete;
    HalInputUnit& operator=(const HalInputUnit&) = delete;

    OSStatus setProperty(AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element, const void* data,
        UInt32 size);
    OSStatus getProperty(AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element, void* data,
        UInt32* size);
    OSStatus initialize();
    OSStatus uninitialize();
    OSStatus start();
    OSStatus stop();
    OSStatus render(UInt32 frames, AudioBufferList* data);

    // The current device as the server has it.
    OSStatus deviceFormat(SourceInfo* info);
    // Once initialised: the capture, which benchmarks feed blocks by hand.
    PulseCapture* capture() { return m_capture.get(); }

private:
    static void blockArrived(void* self, std::uint32_t frames);
    OSStatus resolveDevice(SourceInfo* info);

    Connector m_connect;
    void* m_connectContext;
    std::shared_ptr<PulseConnection> m_connection;

    bool m_inputEnabled = false;
    bool m_outputEnabled = true;
    AudioDeviceID m_device = 0; // 0: the default source
    AURenderCallbackStruct m_callback;
    AudioStreamBasicDescription m_clientFormat;
    bool m_clientFormatSet = false;
    bool m_initialized = false;
    std::string m_sourceName;
    std::unique_ptr<PulseCapture> m_capture;

    // Capture thread only, while a block is handed out.
    bool m_inCallback = false;
    UInt32 m_blockFrames = 0;
    UInt32 m_renderedFrames = 0;
    AudioTimeStamp m_timeStamp;
    UInt64 m_sampleTime = 0;
};

// The one device ID for a source: its server index + 1 (0 stands for none).
inline AudioDeviceID deviceIDForSource(std::uint32_t index) { return index + 1; }

} // namespace platform::linux_audio
