// The audio layer opened on first use: nothing of it is loaded until a call
// needs it, the application's bundle holds it where the loader looks, and a
// module that cannot be opened leaves the services answering "no audio"
// with one line in the log.
#include "platform/AudioToolbox.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/linux/audio/AudioStatus.h"
#include "platform/linux/audio/ModuleAudioServices.h"
#include "tests/double/FakePlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

ComponentDescription halOutput()
{
    ComponentDescription description;
    description.componentType = kAudioUnitType_Output;
    description.componentSubType = kAudioUnitSubType_HALOutput;
    description.componentManufacturer = kAudioUnitManufacturer_Apple;
    return description;
}

} // namespace

TEST(AudioModule, TheBundleHoldsItWhereTheLoaderLooks)
{
    // Compares the identity of the files, not their paths, so a link in the bundle that leads to
    // the built module passes as well.
    EXPECT_TRUE(std::filesystem::equivalent(linux_audio::audioModulePathInBundle(GG_BUNDLE_DIR), GG_AUDIO_MODULE_FILE));
}

// The order of the checks is the test: "not loaded" has to be asked before the first component
// call. It also needs a process in which nothing else has opened the module.
TEST(AudioModule, OpenedAtTheFirstCallThatNeedsIt)
{
    test_double::FakeLog log;
    Services installed;
    installed.log = &log;
    linux_audio::ModuleAudioServices audio(GG_AUDIO_MODULE_FILE);
    audio.install(installed);
    // Makes these services the current ones for the rest of the test. It is declared after the log
    // and the audio services, so it is destroyed before either of them.
    ScopedServices scope(installed);
    EXPECT_FALSE(linux_audio::moduleIsLoaded(GG_AUDIO_MODULE_FILE)) << "installing the services opened the module";

    const ComponentDescription description = halOutput();
    EXPECT_NE(FindNextComponent(nullptr, &description), nullptr);
    EXPECT_TRUE(linux_audio::moduleIsLoaded(GG_AUDIO_MODULE_FILE));
    // With the module open, a sound file that does not exist gives null too, but it leaves no line
    // in the log. Null alone therefore does not show that the module is missing.
    EXPECT_EQ(Sound::initWithContentsOfFileByReference("/nonexistent/sound.mp3", YES), nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(AudioModule, OneThatCannotBeOpenedAnswersNoAudioAndIsLoggedOnce)
{
    test_double::FakeLog log;
    Services installed;
    installed.log = &log;
    // No file has this path, so each of the three calls below meets a module that cannot be
    // opened.
    linux_audio::ModuleAudioServices audio("/nonexistent/libgg_linux_audio_module.so");
    audio.install(installed);
    ScopedServices scope(installed);

    const ComponentDescription description = halOutput();
    EXPECT_EQ(FindNextComponent(nullptr, &description), nullptr);
    UInt32 size = sizeof(AudioDeviceID);
    AudioDeviceID device = 0;
    // The hardware call can return a status and names the reason, while the component search and
    // the sound loader can only answer null.
    EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDefaultInputDevice, &size, &device), linux_audio::status::kNoAudioModule);
    EXPECT_EQ(Sound::initWithContentsOfFileByReference("/nonexistent/sound.mp3", YES), nullptr);
    // Three calls failed but one line was written. The check is an ASSERT because the next line
    // reads the first element.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("the audio layer could not be loaded"), std::string::npos) << log.lines[0];
}
