#pragma once
// A test platform with the audio and sound doubles installed and a private
// temporary directory (TMPDIR) that is removed afterwards.

#include "tests/double/FakeAudio.h"
#include "tests/double/FakePlatform.h"
#include "tests/double/FakeSound.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace test_double {

class AudioFixture : public testing::Test {
protected:
    AudioFixture();
    ~AudioFixture() override;

    // The temporary directory as the platform gives it: with a trailing '/'.
    const std::string& temporaryDirectory() const { return m_directory; }
    std::string recordingFilePath() const { return m_directory + "GRhymeRockets2014"; }
    // The same directory as a directory reference resolves it.
    std::string resolvedDirectory() const;
    platform::FSRef directoryRef() const;
    void writeFile(const std::string& path, const std::string& text) const;

    // Collects what the code under test writes to standard error.
    void captureStderr();
    std::string capturedStderr();

    test_double::FakePlatform platform;
    test_double::FakeAudio audio {platform.log};
    test_double::FakeSoundSystem sounds {platform.log};

private:
    const test_support::TempFolder m_folder {"gg-recording"};
    const std::string m_directory = m_folder.string() + "/";
    const test_support::ScopedEnvironment m_tmpdir {"TMPDIR", m_directory};
    bool m_capturing = false;
};

} // namespace test_double
