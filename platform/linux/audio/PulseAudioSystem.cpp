/*
 * Answers the component, audio unit and audio file calls by turning each opaque handle back into
 * the object behind it and forwarding to that. Opening a unit or creating a file allocates the
 * object, hands out its bare pointer as the handle and notes it in a set; the matching close or
 * dispose takes it out again and deletes it. Handles are cast without a check, so a unit or file
 * handle must be one given out here and not yet closed. The server connection is shared and is
 * replaced when found broken.
 */
#include "platform/linux/audio/PulseAudioSystem.h"

#include "platform/linux/audio/AacExtAudioFile.h"
#include "platform/linux/audio/AudioStatus.h"
#include "platform/linux/audio/HalInputUnit.h"
#include "platform/linux/audio/PulseSources.h"

namespace platform::linux_audio {

namespace {

// The one component this backend registers.
struct HalOutputComponent final : OpaqueComponent {
    ComponentDescription description {kAudioUnitType_Output, kAudioUnitSubType_HALOutput, kAudioUnitManufacturer_Apple,
        0, 0};
};
// Its address is the Component handle: findNextComponent gives it out and openAComponent accepts
// no other.
HalOutputComponent halOutput;

// Zero in the wanted field matches whatever is offered, so a search with the output type and zero
// for subtype and manufacturer still finds the component.
bool matches(OSType wanted, OSType offered) { return wanted == 0 || wanted == offered; }

HalInputUnit& unitOf(AudioUnit unit) { return *static_cast<HalInputUnit*>(unit); }
AacExtAudioFile& fileOf(ExtAudioFileRef file) { return *static_cast<AacExtAudioFile*>(file); }

} // namespace

PulseAudioSystem::PulseAudioSystem() = default;
PulseAudioSystem::~PulseAudioSystem() = default;

// Null when no server can be reached; that null is stored too, so the next call tries again.
// Whoever still holds a broken connection keeps it alive until letting go.
std::shared_ptr<PulseConnection> PulseAudioSystem::connection()
{
    std::lock_guard lock(m_connectionLock);
    if (!m_connection || !m_connection->isGood())
        m_connection = PulseConnection::connect().value_or(nullptr);
    return m_connection;
}

// SELF is the system that openAComponent handed to the unit along with this function, so the
// system must be alive whenever the unit asks for a connection.
std::shared_ptr<PulseConnection> PulseAudioSystem::connectionFor(void* self)
{
    return static_cast<PulseAudioSystem*>(self)->connection();
}

Component PulseAudioSystem::findNextComponent(Component previous, const ComponentDescription* description)
{
    // There is one component, so a search that goes on from it ends here.
    if (previous)
        return nullptr;
    const ComponentDescription& offered = halOutput.description;
    if (matches(description->componentType, offered.componentType)
        && matches(description->componentSubType, offered.componentSubType)
        && matches(description->componentManufacturer, offered.componentManufacturer))
        return &halOutput;
    return nullptr;
}

OSErr PulseAudioSystem::openAComponent(Component component, ComponentInstance* instance)
{
    if (component != &halOutput || !instance)
        return OSErr(kAudio_ParamError);
    *instance = new HalInputUnit(connectionFor, this);
    m_units.insert(*instance);
    return 0;
}

OSErr PulseAudioSystem::closeComponent(ComponentInstance instance)
{
    // Taken out before the delete, so that applicationWillTerminate cannot stop a unit that is
    // gone.
    m_units.erase(instance);
    delete &unitOf(instance);
    return 0;
}

OSStatus PulseAudioSystem::audioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
    AudioUnitElement element, const void* data, UInt32 dataSize)
{
    return unitOf(unit).setProperty(property, scope, element, data, dataSize);
}

OSStatus PulseAudioSystem::audioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
    AudioUnitElement element, void* data, UInt32* dataSize)
{
    return unitOf(unit).getProperty(property, scope, element, data, dataSize);
}

OSStatus PulseAudioSystem::audioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* dataSize, void* data)
{
    if (property != kAudioHardwarePropertyDefaultInputDevice)
        return status::kUnknownProperty;
    // The caller's size is the room at DATA; on success it is overwritten with the bytes written.
    if (*dataSize < sizeof(AudioDeviceID))
        return status::kBadPropertySize;
    auto server = connection();
    if (!server)
        return status::kNoServer;
    SourceInfo info;
    // A failed query has two causes: with the connection still good it counts as no device,
    // otherwise the server was lost during the question.
    if (!querySourceByName(*server, "@DEFAULT_SOURCE@", &info))
        return server->isGood() ? status::kNoDevice : status::kNoServer;
    *static_cast<AudioDeviceID*>(data) = deviceIDForSource(info.index);
    *dataSize = sizeof(AudioDeviceID);
    return kAudio_NoError;
}

OSStatus PulseAudioSystem::audioUnitInitialize(AudioUnit unit) { return unitOf(unit).initialize(); }
OSStatus PulseAudioSystem::audioUnitUninitialize(AudioUnit unit) { return unitOf(unit).uninitialize(); }
OSStatus PulseAudioSystem::audioOutputUnitStart(AudioUnit unit) { return unitOf(unit).start(); }
OSStatus PulseAudioSystem::audioOutputUnitStop(AudioUnit unit) { return unitOf(unit).stop(); }

OSStatus PulseAudioSystem::audioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
    UInt32 frames, AudioBufferList* data)
{
    if (!data)
        return kAudio_ParamError;
    return unitOf(unit).render(frames, data);
}

OSStatus PulseAudioSystem::extAudioFileCreateNew(const FSRef* parentDirectory, const CFStringRef& fileName,
    AudioFileTypeID fileType, const AudioStreamBasicDescription* dataFormat, const AudioChannelLayout*,
    ExtAudioFileRef* file)
{
    if (!parentDirectory || !dataFormat || !file)
        return kAudio_ParamError;
    std::unique_ptr<AacExtAudioFile> created;
    OSStatus result = AacExtAudioFile::create(*parentDirectory, fileName, fileType, *dataFormat, &created);
    // From here the caller owns the file through its handle, until extAudioFileDispose. On failure
    // the caller's handle is left as it was and nothing is noted.
    if (result == kAudio_NoError) {
        *file = created.release();
        m_files.insert(*file);
    }
    return result;
}

OSStatus PulseAudioSystem::extAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property,
    UInt32 dataSize, const void* data)
{
    return fileOf(file).setProperty(property, dataSize, data);
}

OSStatus PulseAudioSystem::extAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property,
    UInt32* dataSize, void* data)
{
    return fileOf(file).getProperty(property, dataSize, data);
}

OSStatus PulseAudioSystem::audioConverterSetProperty(AudioConverterRef converter, AudioConverterPropertyID property,
    UInt32 dataSize, const void* data)
{
    return static_cast<AacFileConverter*>(converter)->setProperty(property, dataSize, data);
}

OSStatus PulseAudioSystem::extAudioFileWriteAsync(ExtAudioFileRef file, UInt32 frames, const AudioBufferList* data)
{
    return fileOf(file).writeAsync(frames, data);
}

OSStatus PulseAudioSystem::extAudioFileDispose(ExtAudioFileRef file)
{
    m_files.erase(file);
    // Deletes the object on return whatever dispose reports; the result is taken before that.
    std::unique_ptr<AacExtAudioFile> owned(&fileOf(file));
    return owned->dispose();
}

void PulseAudioSystem::applicationWillTerminate()
{
    // Capture stops first, so that the file is completed with everything
    // captured and nothing arrives after its end. The objects stay: their
    // owners may still call them on the way out, and completing twice is
    // harmless.
    for (OpaqueComponentInstance* unit : m_units)
        unitOf(unit).stop();
    // Unlike extAudioFileDispose this neither deletes nor erases, so a handle can still be
    // disposed of afterwards.
    for (OpaqueExtAudioFile* file : m_files)
        fileOf(file).dispose();
}

} // namespace platform::linux_audio
