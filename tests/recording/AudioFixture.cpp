/*
 * Installs the audio and sound doubles in the test platform and points TMPDIR at a fresh directory
 * for the length of one test. The destructor ends a capture of standard error that is still
 * running, puts TMPDIR back and then deletes the directory. Captured text can be fetched once per
 * capture; without a capture the result is an empty string.
 */
#include "tests/recording/AudioFixture.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace recording_test {

AudioFixture::AudioFixture()
{
    platform.installed().audio = &audio;
    platform.installed().sound = &sounds;

    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/gg-recording-XXXXXX";
    // mkdtemp() writes the chosen name over the XXXXXX in place, so the pattern has to be a
    // writable string.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // A TMPDIR that was set but empty is kept too, and comes back empty instead of unset.
    if (base)
        m_previousTmpdir = base;
    m_directory = pattern + "/";
    ::setenv("TMPDIR", m_directory.c_str(), 1);
}

AudioFixture::~AudioFixture()
{
    if (m_capturing)
        testing::internal::GetCapturedStderr();
    if (m_previousTmpdir)
        ::setenv("TMPDIR", m_previousTmpdir->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // With an error code remove_all() reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

std::string AudioFixture::resolvedDirectory() const
{
    char resolved[PATH_MAX];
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

} // namespace recording_test
