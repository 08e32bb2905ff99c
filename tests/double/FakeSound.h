#pragma once
// The test double of the sound system: a file that exists makes a sound
// (unless its path is listed as unreadable); playback lasts until the test
// ends it or the sound is stopped. Every call is recorded in a CallLog.

#include "platform/Sound.h"
#include "tests/double/CallLog.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace test_double {

class FakeSound final : public platform::Sound {
public:
    FakeSound(CallLog& log, std::string path, bool refusesToPlay = false)
        : m_log(log)
        , m_path(std::move(path))
        , m_refusesToPlay(refusesToPlay)
    {
    }
    platform::BOOL play() override;
    platform::BOOL isPlaying() const override { return m_playing ? platform::YES : platform::NO; }
    platform::BOOL stop() override;

    // Test handle: the playback reaches its end.
    void finish() { m_playing = false; }
    const std::string& path() const { return m_path; }

private:
    CallLog& m_log;
    std::string m_path;
    bool m_refusesToPlay;
    bool m_playing = false;
};

class FakeSoundSystem final : public platform::SoundSystem {
public:
    explicit FakeSoundSystem(CallLog& log) : m_log(log) { }
    std::shared_ptr<platform::Sound> soundWithContentsOfFile(const std::string& path,
        platform::BOOL byReference) override;

    // Paths of files that hold no readable audio.
    std::set<std::string> unreadable;
    // Paths of files whose sound the server will not play (play() answers NO).
    std::set<std::string> unplayable;
    // Every sound made, kept alive so that tests can look at replaced ones.
    std::vector<std::shared_ptr<FakeSound>> made;

private:
    CallLog& m_log;
};

} // namespace test_double
