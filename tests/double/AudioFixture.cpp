/*
 * Hooks the audio and sound doubles into the test platform, and gives tests their directory, its
 * files and the captured error output.
 */
#include "tests/double/AudioFixture.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace test_double {

AudioFixture::AudioFixture()
{
    // The platform gets plain pointers to members of this fixture, which keeps owning them.
    platform.installed().audio = &audio;
    platform.installed().sound = &sounds;
}

AudioFixture::~AudioFixture()
{
    // GoogleTest allows one stderr capture at a time, so one left open would break the next
    // test's.
    if (m_capturing)
        testing::internal::GetCapturedStderr();
}

std::string AudioFixture::resolvedDirectory() const
{
    char resolved[PATH_MAX];
    // Symbolic links are resolved and the trailing '/' goes; a failure gives an empty path.
    if (!::realpath(m_directory.c_str(), resolved))
        return {};
    return resolved;
}

platform::FSRef AudioFixture::directoryRef() const { return platform::FSRef {resolvedDirectory()}; }

void AudioFixture::writeFile(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }

void AudioFixture::captureStderr()
{
    if (!m_capturing)
        testing::internal::CaptureStderr();
    m_capturing = true;
}

std::string AudioFixture::capturedStderr()
{
    if (!m_capturing)
        return {};
    m_capturing = false;
    return testing::internal::GetCapturedStderr();
}

} // namespace test_double
