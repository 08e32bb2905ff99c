/*
 * Forwards audio and sound calls to a shared module that is opened with dlopen when the first such
 * call needs it. Both forwarding systems refer to one AudioModuleHandle, so a call to either leads
 * to the same single load, and both read the service pointers that the module's entry function
 * filled in. Where a pointer is null the call gets a fixed answer instead: an error status, or
 * null for a component or a sound. Parts holds the handle and both systems together, and install
 * hands out pointers into it.
 */
#include "platform/linux/audio/ModuleAudioServices.h"

#include "platform/AudioToolbox.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/SystemLog.h"
#include "platform/linux/audio/AudioModule.h"
#include "platform/linux/audio/AudioStatus.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::linux_audio {

namespace {

class AudioModuleHandle {
public:
    explicit AudioModuleHandle(std::string path)
        : m_path(std::move(path))
    {
    }

    // The module's services, opened at the first call; empty ones when it
    // could not be opened.
    const ModuleServices& services()
    {
        // Threads that arrive during the first call wait here until open() has returned, so none
        // sees m_services half filled. A failed load returns normally too, which uses up the flag:
        // it is neither tried nor logged again.
        std::call_once(m_opened, [this] { open(); });
        return m_services;
    }

private:
    // Either failure returns before m_services is touched, so it keeps its initial state.
    void open()
    {
        // Never closed: its objects live until the process ends.
        void* module = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // dlerror clears the pending message as it returns it, so it is read once into a
            // local. It may be null, which std::string cannot be built from; the path is then
            // logged in its place.
            const char* reason = dlerror();
            systemLog("the audio layer could not be loaded: " + std::string(reason ? reason : m_path));
            return;
        }
        // The cast is unchecked, so ModuleEntry and the signature of the module's exported
        // function must change together.
        auto entry = reinterpret_cast<ModuleEntry>(dlsym(module, kModuleEntryName));
        // The library stays loaded on this path, so moduleIsLoaded can answer true although no
        // services came from it.
        if (!entry) {
            systemLog("the audio layer could not be loaded: " + m_path + " has no " + kModuleEntryName);
            return;
        }
        entry(&m_services);
    }

    std::string m_path;
    std::once_flag m_opened;
    // Written inside the call_once alone and read after it, so readers on several threads need no
    // further lock.
    ModuleServices m_services;
};

// Each override asks for the backend anew and returns its result unchanged. Without a backend the
// output arguments stay as the caller left them, so the status must be looked at before they are
// used.
class ModuleAudioSystem final : public AudioSystem {
public:
    explicit ModuleAudioSystem(AudioModuleHandle& module)
        : m_module(module)
    {
    }

    Component findNextComponent(Component previous, const ComponentDescription* description) override
    {
        // Null is also what a search that finds nothing returns, so a missing module looks like a
        // machine without the component.
        AudioSystem* audio = backend();
        return audio ? audio->findNextComponent(previous, description) : nullptr;
    }
    OSErr openAComponent(Component component, ComponentInstance* instance) override
    {
        AudioSystem* audio = backend();
        // Without the module no component was ever handed out.
        return audio ? audio->openAComponent(component, instance) : OSErr(kAudio_ParamError);
    }
    OSErr closeComponent(ComponentInstance instance) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->closeComponent(instance) : OSErr(kAudio_ParamError);
    }
    OSStatus audioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element, const void* data, UInt32 dataSize) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioUnitSetProperty(unit, property, scope, element, data, dataSize) : status::kNoAudioModule;
    }
    OSStatus audioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope, AudioUnitElement element, void* data, UInt32* dataSize) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioUnitGetProperty(unit, property, scope, element, data, dataSize) : status::kNoAudioModule;
    }
    OSStatus audioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* dataSize, void* data) override
    {
        // No open unit is needed for this call, so it can be the one that loads the module.
        AudioSystem* audio = backend();
        return audio ? audio->audioHardwareGetProperty(property, dataSize, data) : status::kNoAudioModule;
    }
    OSStatus audioUnitInitialize(AudioUnit unit) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioUnitInitialize(unit) : status::kNoAudioModule;
    }
    OSStatus audioUnitUninitialize(AudioUnit unit) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioUnitUninitialize(unit) : status::kNoAudioModule;
    }
    OSStatus audioOutputUnitStart(AudioUnit unit) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioOutputUnitStart(unit) : status::kNoAudioModule;
    }
    OSStatus audioOutputUnitStop(AudioUnit unit) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioOutputUnitStop(unit) : status::kNoAudioModule;
    }
    OSStatus audioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timeStamp, UInt32 busNumber, UInt32 frames, AudioBufferList* data) override
    {
        // The capture thread: a unit exists, so the module was opened; no lock taken.
        AudioSystem* audio = m_module.services().audio;
        return audio ? audio->audioUnitRender(unit, actionFlags, timeStamp, busNumber, frames, data) : status::kNoAudioModule;
    }
    OSStatus extAudioFileCreateNew(const FSRef* parentDirectory, const CFStringRef& fileName, AudioFileTypeID fileType, const AudioStreamBasicDescription* dataFormat, const AudioChannelLayout* layout, ExtAudioFileRef* file) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->extAudioFileCreateNew(parentDirectory, fileName, fileType, dataFormat, layout, file) : status::kNoAudioModule;
    }
    OSStatus extAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 dataSize, const void* data) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->extAudioFileSetProperty(file, property, dataSize, data) : status::kNoAudioModule;
    }
    OSStatus extAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* dataSize, void* data) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->extAudioFileGetProperty(file, property, dataSize, data) : status::kNoAudioModule;
    }
    OSStatus audioConverterSetProperty(AudioConverterRef converter, AudioConverterPropertyID property, UInt32 dataSize, const void* data) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->audioConverterSetProperty(converter, property, dataSize, data) : status::kNoAudioModule;
    }
    OSStatus extAudioFileWriteAsync(ExtAudioFileRef file, UInt32 frames, const AudioBufferList* data) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->extAudioFileWriteAsync(file, frames, data) : status::kNoAudioModule;
    }
    OSStatus extAudioFileDispose(ExtAudioFileRef file) override
    {
        AudioSystem* audio = backend();
        return audio ? audio->extAudioFileDispose(file) : status::kNoAudioModule;
    }

private:
    // Null when the load failed, and likewise if the entry function set no audio system; the
    // overrides treat the two alike.
    AudioSystem* backend() { return m_module.services().audio; }

    AudioModuleHandle& m_module;
};

// Shares the handle with ModuleAudioSystem: playing a sound first also loads the module for
// recording, and the other way round.
class ModuleSoundSystem final : public SoundSystem {
public:
    explicit ModuleSoundSystem(AudioModuleHandle& module)
        : m_module(module)
    {
    }

    // The returned Sound may have its code and deleter in the module. As that is never closed, the
    // pointer can be kept and released later, even after this object is gone.
    std::shared_ptr<Sound> soundWithContentsOfFile(const std::string& path, BOOL byReference) override
    {
        SoundSystem* sound = m_module.services().sound;
        return sound ? sound->soundWithContentsOfFile(path, byReference) : nullptr;
    }

private:
    AudioModuleHandle& m_module;
};

} // namespace

// The slash is added in every case: "/opt/App" gives "/opt/App/" and then the module's relative
// path.
std::string audioModulePathInBundle(const std::string& bundlePath) { return bundlePath + "/" + GG_AUDIO_MODULE_IN_BUNDLE; }

struct ModuleAudioServices::Parts {
    explicit Parts(std::string modulePath)
        : module(std::move(modulePath))
        , audio(module)
        , sound(module)
    {
    }
    // Declared before the two systems that refer to it: members are built in this order and
    // destroyed in reverse, so the handle is ready before them and outlives them.
    AudioModuleHandle module;
    ModuleAudioSystem audio;
    ModuleSoundSystem sound;
};

ModuleAudioServices::ModuleAudioServices(std::string modulePath)
    : m_parts(std::make_unique<Parts>(std::move(modulePath)))
{
}

// Defaulted here, where Parts is a complete type, because unique_ptr needs that to delete it. The
// loaded module stays in the process.
ModuleAudioServices::~ModuleAudioServices() = default;

void ModuleAudioServices::install(Services& services)
{
    // Only the pointers are replaced; nothing is loaded yet and SERVICES gains no ownership.
    services.audio = &m_parts->audio;
    services.sound = &m_parts->sound;
}

bool moduleIsLoaded(const std::string& modulePath)
{
    // RTLD_NOLOAD gives a handle only if the library is already resident. Success still raises its
    // reference count, which the dlclose below takes back.
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return false;
    dlclose(module); // only the reference just taken
    return true;
}

} // namespace platform::linux_audio
