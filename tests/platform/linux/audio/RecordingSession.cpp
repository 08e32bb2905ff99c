/*
 * Sets up the recording controller on the Linux audio services for a test, times a recording made
 * with it, and stops recording and playback before taking both down.
 */
#include "RecordingSession.h"

#include "platform/linux/audio/LinuxAudioServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

RecordingSession::RecordingSession()
{
    platform::Services services = platform::services();
    platform::linux_audio::installServices(services);
    services.notices = &m_notices;
    m_services = std::make_unique<platform::ScopedServices>(services);
    m_delegate = std::make_unique<GlyphGrove_Tuneup_SoundsAppDelegate>();
}

RecordingSession::~RecordingSession()
{
    if (m_delegate->gIsRecording)
        m_delegate->StopRecording();
    m_delegate->StopPlayRecording();
    m_delegate.reset();
    m_services.reset();
}

double RecordingSession::recordFor(double seconds)
{
    using Clock = std::chrono::steady_clock;
    EXPECT_EQ(m_delegate->StartRecording(), 0);
    auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Both clock readings lie between the two controller calls, so the result leaves out the time
    // that starting and stopping take.
    auto stopping = Clock::now();
    EXPECT_EQ(m_delegate->StopRecording(), 0);
    return std::chrono::duration<double>(stopping - started).count();
}
