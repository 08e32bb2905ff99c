/*
 * Checks two edges of the audio interface: calls given a null handle, and paths turned into
 * directory references. The first runs a table of calls and then reads the fixture's call log,
 * which must still be empty. The second works on real directories under the fixture's temporary
 * one, because resolving needs something on disk, and then builds file paths from the references
 * it got.
 */
#include "platform/AudioToolbox.h"
#include "tests/double/AudioFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace platform;

namespace {

class AudioToolboxTest : public test_double::AudioFixture { };

// No handle never reaches the backend: every such call answers a failure.
TEST_F(AudioToolboxTest, OperationsOnNoHandleFailWithoutReachingTheBackend)
{
    UInt32 value = 1;
    UInt32 size = sizeof value;
    AudioBufferList list {};
    // The lambdas hold value, size and list by reference, so those must outlive the loop. The
    // table includes a zero-frame write with a null list, which on an open file prepares the
    // writer but needs a handle all the same.
    const std::function<OSStatus()> calls[] = {
        [] { return OSStatus(OpenAComponent(nullptr, nullptr)); },
        [] { return OSStatus(CloseComponent(nullptr)); },
        [&] {
            return AudioUnitSetProperty(nullptr, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input, 1, &value,
                size);
        },
        [&] {
            return AudioUnitGetProperty(nullptr, kAudioDevicePropertyBufferFrameSize, kAudioUnitScope_Global, 0, &value,
                &size);
        },
        [] { return AudioUnitInitialize(nullptr); },
        [] { return AudioUnitUninitialize(nullptr); },
        [] { return AudioOutputUnitStart(nullptr); },
        [] { return AudioOutputUnitStop(nullptr); },
        [&] { return AudioUnitRender(nullptr, nullptr, nullptr, 1, 16, &list); },
        [&] { return ExtAudioFileSetProperty(nullptr, kExtAudioFileProperty_ClientDataFormat, size, &value); },
        [&] { return ExtAudioFileGetProperty(nullptr, kExtAudioFileProperty_AudioConverter, &size, &value); },
        [&] { return AudioConverterSetProperty(nullptr, kAudioConverterChannelMap, size, &value); },
        [&] { return ExtAudioFileWriteAsync(nullptr, 16, &list); },
        [] { return ExtAudioFileWriteAsync(nullptr, 0, nullptr); },
        [] { return ExtAudioFileDispose(nullptr); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(calls[i](), kAudio_ParamError) << "call " << i;
    // The status alone would not show this: a backend could have been called and have failed with
    // the same code.
    EXPECT_TRUE(platform.log.calls().empty());
}

TEST_F(AudioToolboxTest, DirectoryReferenceResolvesAnExistingPath)
{
    const std::string directory = temporaryDirectory() + "sub";
    std::filesystem::create_directory(directory);
    std::filesystem::create_directory_symlink(directory, temporaryDirectory() + "link");

    struct Case {
        std::string path;
        OSStatus status;
        std::string resolved;
        Boolean isDirectory;
    };
    // Resolved paths follow links and lose the trailing slash: "link/" and "sub/../sub" both end
    // in "/sub". The root keeps its slash, and a failure leaves the path empty and the flag 0.
    const Case cases[] = {
        {temporaryDirectory(), 0, resolvedDirectory(), 1},
        {temporaryDirectory() + "link/", 0, resolvedDirectory() + "/sub", 1},
        {temporaryDirectory() + "sub/../sub", 0, resolvedDirectory() + "/sub", 1},
        {temporaryDirectory() + "missing/", fnfErr, "", 0},
        {"", fnfErr, "", 0},
        {"/", 0, "/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FSRef ref;
        Boolean isDirectory = 0;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(c.path.c_str()), &ref, &isDirectory), c.status);
        EXPECT_EQ(ref.path, c.resolved);
        EXPECT_EQ(isDirectory, c.isDirectory);
    }

    // The directory flag is optional: a null pointer for it is accepted.
    FSRef withoutFlag;
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(directory.c_str()), &withoutFlag, nullptr), 0);
    EXPECT_EQ(pathInDirectory(withoutFlag, "GRhymeRockets2014"), resolvedDirectory() + "/sub/GRhymeRockets2014");
    // The root already ends in a slash, so joining must give "/x" and not "//x".
    EXPECT_EQ(pathInDirectory(FSRef {"/"}, "x"), "/x");
}

} // namespace
