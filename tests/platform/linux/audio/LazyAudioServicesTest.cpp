// The audio layer opened at its first use: nothing is loaded before, the
// calls reach the module after, and a module that cannot be opened leaves
// recording failing and no sound, without ending the application.

#include "platform/linux/audio/LazyAudioServices.h"
#include "platform/AudioToolbox.h"
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using namespace platform;

bool moduleIsLoaded()
{
    // RTLD_NOLOAD answers without loading.
    void* handle = ::dlopen(GG_TEST_AUDIO_MODULE, RTLD_NOW | RTLD_NOLOAD);
    // A successful RTLD_NOLOAD still takes a reference on the module. Without giving it back, the
    // check itself would keep the module loaded.
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// Shared by both tests, so the lookup that succeeds and the one that fails differ only in the
// module behind them.
const ComponentDescription kHalOutput {kAudioUnitType_Output, kAudioUnitSubType_HALOutput, kAudioUnitManufacturer_Apple,
    0, 0};

TEST(LazyAudioServices, TheModuleIsOpenedAtTheFirstUseAndAnswersFromThen)
{
    linux_audio::LazyAudioServices lazy(GG_TEST_AUDIO_MODULE);
    // Ending the application before any sound was used must not open the module just to tell it
    // so.
    lazy.audio().applicationWillTerminate();
    EXPECT_FALSE(moduleIsLoaded()) << "loaded before any recording or playback";

    Component component = lazy.audio().findNextComponent(nullptr, &kHalOutput);
    EXPECT_TRUE(moduleIsLoaded());
    ASSERT_NE(component, nullptr) << "the module's input unit";
    ComponentInstance unit = nullptr;
    // The unit is opened and closed again to show that calls after the first lookup reach the
    // module as well.
    ASSERT_EQ(lazy.audio().openAComponent(component, &unit), 0);
    EXPECT_EQ(lazy.audio().closeComponent(unit), 0);
    // A null sound here comes from the missing file, since the module is already loaded by now.
    EXPECT_EQ(lazy.sound().soundWithContentsOfFile("/nonexistent/GRhymeRockets2014", YES), nullptr);
    lazy.audio().applicationWillTerminate();
}

TEST(LazyAudioServices, AModuleThatCannotBeOpenedLeavesNoAudioAndSaysWhyOnce)
{
    linux_audio::LazyAudioServices lazy("/nonexistent/libRhymeRocketsAudio.so");
    testing::internal::CaptureStderr();
    EXPECT_EQ(lazy.audio().findNextComponent(nullptr, &kHalOutput), nullptr);
    UInt32 size = sizeof(AudioDeviceID);
    AudioDeviceID device = 0;
    // A call that returns a status reports the missing module as an error code, while the lookups
    // around it answer null.
    EXPECT_EQ(lazy.audio().audioHardwareGetProperty(kAudioHardwarePropertyDefaultInputDevice, &size, &device),
        OSStatus(fourCharCode("!lib")));
    EXPECT_EQ(lazy.sound().soundWithContentsOfFile("/tmp/GRhymeRockets2014", YES), nullptr);
    lazy.audio().applicationWillTerminate();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("the audio layer cannot be loaded: ", 0), 0u) << said;
    // The first newline is also the last character, so the three failing calls and the termination
    // together printed a single line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
}

} // namespace
