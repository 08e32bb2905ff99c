/*
 * Answers sound requests from flags and path sets that a test fills in, without touching any
 * audio. Loading, playing and stopping are logged before the outcome is decided, so refused calls
 * appear in the log as well.
 */
#include "tests/double/FakeSound.h"

#include <sys/stat.h>

namespace test_double {

platform::BOOL FakeSound::play()
{
    m_log.add("Sound.play");
    if (m_refusesToPlay)
        return platform::NO;
    m_playing = true;
    return platform::YES;
}

platform::BOOL FakeSound::stop()
{
    m_log.add("Sound.stop");
    // Read before the flag is cleared: a second stop in a row answers NO.
    const bool wasPlaying = m_playing;
    m_playing = false;
    return wasPlaying ? platform::YES : platform::NO;
}

std::shared_ptr<platform::Sound> FakeSoundSystem::soundWithContentsOfFile(const std::string& path,
    platform::BOOL byReference)
{
    m_log.add("Sound.initWithContentsOfFile " + path + " byReference " + (byReference ? "YES" : "NO"));
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || unreadable.count(path))
        return nullptr;
    made.push_back(std::make_shared<FakeSound>(m_log, path, unplayable.count(path) > 0));
    return made.back();
}

} // namespace test_double
