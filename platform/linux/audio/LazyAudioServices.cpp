#include "platform/linux/audio/LazyAudioServices.h"

#include "platform/AudioToolbox.h"
#include "platform/Sound.h"
#include "platform/linux/audio/AudioModule.h"
#include "platform/linux/audio/AudioStatus.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::linux_audio {

namespace {

// Opens the module once, on the first call that needs it.
class AudioModule {
public:
    explicit AudioModule(std::string path) : m_path(std::move(path)) { }

    const AudioModuleServices& services()
    {
        // Threads that arrive during the first load wait here until it ends, so none sees
        // half-filled services. A failed load returns normally and so counts as done: it is not
        // tried again, and the message is printed once.
        std::call_once(m_once, [this] { load(); });
        return m_services;
    }
    // Whether the module was opened (or tried), without trying it.
    bool tried() const { return m_tried.load(std::memory_order_acquire); }

private:
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, rather than in
    // the middle of a later call. RTLD_LOCAL keeps the module's symbols from resolving those of
    // libraries loaded after it.
    void load()
    {
        // Kept open for the life of the process: its objects are never destroyed.
        void* handle = ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A module that does not open and one without the entry both end as a null entry; dlerror
        // then describes whichever step failed.
        auto entry = handle ? reinterpret_cast<AudioModuleEntry>(::dlsym(handle, kAudioModuleEntry)) : nullptr;
        if (!entry) {
            std::fprintf(stderr, "the audio layer cannot be loaded: %s\n", ::dlerror());
            m_tried.store(true, std::memory_order_release);
            return;
        }
        entry(&m_services);
        // Stored after the entry has filled the services: the release pairs with the acquire in
        // tried(), so a thread that reads true also sees the finished load.
        m_tried.store(true, std::memory_order_release);
    }

    std::string m_path;
    std::once_flag m_once;
    std::atomic<bool> m_tried {false};
    // Written only inside call_once and read only after it, so it needs no lock of its own.
    AudioModuleServices m_services;
};

// Each override that returns a value names the AudioSystem method to call and the answer to give
// without the layer. The class keeps no state beyond the module reference.
class LazyAudioSystem final : public AudioSystem {
public:
    explicit LazyAudioSystem(AudioModule& module) : m_module(module) { }

    Component findNextComponent(Component previous, const ComponentDescription* description) override
    {
        // Without the layer there is no component, as on a system without the unit.
        return forward(&AudioSystem::findNextComponent, Component {}, previous, description);
    }
    OSErr openAComponent(Component component, ComponentInstance* instance) override
    {
        // The cast is needed: forward deduces Result from both the method and the fallback, so the
        // two types must match exactly.
        return forward(&AudioSystem::openAComponent, OSErr(kAudio_ParamError), component, instance);
    }
    OSErr closeComponent(ComponentInstance instance) override
    {
        return forward(&AudioSystem::closeComponent, OSErr(kAudio_ParamError), instance);
    }
    OSStatus audioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
        AudioUnitElement element, const void* data, UInt32 dataSize) override
    {
        return forward(&AudioSystem::audioUnitSetProperty, missing(), unit, property, scope, element, data, dataSize);
    }
    OSStatus audioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
        AudioUnitElement element, void* data, UInt32* dataSize) override
    {
        // When the fallback is returned, neither data nor dataSize has been written, so the status
        // must be checked before either is used.
        return forward(&AudioSystem::audioUnitGetProperty, missing(), unit, property, scope, element, data, dataSize);
    }
    OSStatus audioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* dataSize, void* data) override
    {
        return forward(&AudioSystem::audioHardwareGetProperty, missing(), property, dataSize, data);
    }
    OSStatus audioUnitInitialize(AudioUnit unit) override
    {
        return forward(&AudioSystem::audioUnitInitialize, missing(), unit);
    }
    OSStatus audioUnitUninitialize(AudioUnit unit) override
    {
        return forward(&AudioSystem::audioUnitUninitialize, missing(), unit);
    }
    OSStatus audioOutputUnitStart(AudioUnit unit) override
    {
        return forward(&AudioSystem::audioOutputUnitStart, missing(), unit);
    }
    OSStatus audioOutputUnitStop(AudioUnit unit) override
    {
        return forward(&AudioSystem::audioOutputUnitStop, missing(), unit);
    }
    OSStatus audioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timeStamp,
        UInt32 busNumber, UInt32 frames, AudioBufferList* data) override
    {
        // The capture thread: the module is open by then (a unit came from it).
        return forward(&AudioSystem::audioUnitRender, missing(), unit, actionFlags, timeStamp, busNumber, frames, data);
    }
    OSStatus extAudioFileCreateNew(const FSRef* parentDirectory, const CFStringRef& fileName, AudioFileTypeID fileType,
        const AudioStreamBasicDescription* dataFormat, const AudioChannelLayout* layout, ExtAudioFileRef* file) override
    {
        // forward holds its own copy of fileName, which lives until the call returns. Without the
        // layer, the caller's file reference is left untouched.
        return forward(&AudioSystem::extAudioFileCreateNew, missing(), parentDirectory, fileName, fileType, dataFormat,
            layout, file);
    }
    OSStatus extAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 dataSize,
        const void* data) override
    {
        return forward(&AudioSystem::extAudioFileSetProperty, missing(), file, property, dataSize, data);
    }
    OSStatus extAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* dataSize,
        void* data) override
    {
        return forward(&AudioSystem::extAudioFileGetProperty, missing(), file, property, dataSize, data);
    }
    OSStatus audioConverterSetProperty(AudioConverterRef converter, AudioConverterPropertyID property, UInt32 dataSize,
        const void* data) override
    {
        return forward(&AudioSystem::audioConverterSetProperty, missing(), converter, property, dataSize, data);
    }
    OSStatus extAudioFileWriteAsync(ExtAudioFileRef file, UInt32 frames, const AudioBufferList* data) override
    {
        return forward(&AudioSystem::extAudioFileWriteAsync, missing(), file, frames, data);
    }
    OSStatus extAudioFileDispose(ExtAudioFileRef file) override
    {
        return forward(&AudioSystem::extAudioFileDispose, missing(), file);
    }
    // tried() is asked first because loaded() would itself open the module. It is also true after
    // a failed load, hence the null check that follows.
    void applicationWillTerminate() override
    {
        // Nothing to finish in a layer that was never loaded.
        if (m_module.tried())
            if (AudioSystem* audio = loaded())
                audio->applicationWillTerminate();
    }

private:
    // Loads the module if that has not been done yet, so the first caller bears the cost of it.
    AudioSystem* loaded() { return m_module.services().audio; }
    // The call on the loaded layer, or FALLBACK when there is none.
    template<typename Result, typename... Parameters, typename... Arguments>
    Result forward(Result (AudioSystem::*call)(Parameters...), Result fallback, Arguments... arguments)
    {
        // Parameters and Arguments are deduced separately, so an argument need only convert to the
        // method's parameter type. The method is virtual, so calling it through the pointer
        // reaches the loaded object's override.
        AudioSystem* audio = loaded();
        return audio ? (audio->*call)(arguments...) : fallback;
    }
    static OSStatus missing() { return status::kNoAudioLayer; }

    AudioModule& m_module;
};

class LazySoundSystem final : public SoundSystem {
public:
    explicit LazySoundSystem(AudioModule& module) : m_module(module) { }
    std::shared_ptr<Sound> soundWithContentsOfFile(const std::string& path, BOOL byReference) override
    {
        // This may be the call that opens the module. A null result means that there is no sound
        // to play.
        SoundSystem* sound = m_module.services().sound;
        return sound ? sound->soundWithContentsOfFile(path, byReference) : nullptr;
    }

private:
    AudioModule& m_module;
};

} // namespace

struct LazyAudioServices::Parts {
    explicit Parts(std::string modulePath) : module(std::move(modulePath)) { }
    AudioModule module;
    LazyAudioSystem audio {module};
    LazySoundSystem sound {module};
};

// Only stores the path; a wrong one shows up at the first forwarded call, not here.
LazyAudioServices::LazyAudioServices(std::string modulePath) : m_parts(std::make_unique<Parts>(std::move(modulePath)))
{
}

LazyAudioServices::~LazyAudioServices() = default;

AudioSystem& LazyAudioServices::audio() { return m_parts->audio; }

SoundSystem& LazyAudioServices::sound() { return m_parts->sound; }

} // namespace platform::linux_audio
