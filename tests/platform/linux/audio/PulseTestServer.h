#pragma once
// The private PulseAudio server the tests run against
// (scripts/pulse-test-daemon.sh), found through PULSE_SERVER.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace pulse_test {

bool serverReachable();

#define REQUIRE_PULSE_SERVER()                                                                                         \
    do {                                                                                                               \
        if (!::pulse_test::serverReachable())                                                                          \
            GTEST_SKIP() << "no PulseAudio server reachable through PULSE_SERVER; start one with "                     \
                            "`eval \"$(scripts/pulse-test-daemon.sh start DIR)\"` (scripts/test.sh does)";             \
    } while (0)

// Plays a sine into a sink until destroyed.
class ToneFeeder {
public:
    ToneFeeder(const std::string& sink, double frequency, float amplitude);
    ~ToneFeeder();
    ToneFeeder(const ToneFeeder&) = delete;
    ToneFeeder& operator=(const ToneFeeder&) = delete;
    bool started() const { return m_started; }

private:
    std::atomic<bool> m_stop {false};
    bool m_started = false;
    std::thread m_thread;
};

// SECONDS of mono float audio at 44,100 Hz from SOURCE (e.g. "out.monitor").
std::vector<float> record(const std::string& source, double seconds);

// Makes SOURCE the default source for this object's lifetime.
class DefaultSource {
public:
    explicit DefaultSource(const std::string& source);
    ~DefaultSource();
    DefaultSource(const DefaultSource&) = delete;
    DefaultSource& operator=(const DefaultSource&) = delete;

private:
    std::string m_previous;
};

} // namespace pulse_test
