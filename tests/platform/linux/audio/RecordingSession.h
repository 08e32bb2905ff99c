#pragma once
// The recording controller on the Linux audio layer, writing into a private
// temporary directory.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/Services.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>

class RecordingSession {
public:
    RecordingSession();
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    GlyphGrove_Tuneup_SoundsAppDelegate& delegate() { return *m_delegate; }
    const std::string& directory() const { return m_directory; }
    std::string recordingPath() const { return m_directory + "/GRhymeRockets2014"; }
    // The notices the controller asked for (a start that failed).
    const std::vector<platform::Notice>& notices() const { return m_notices.shown; }

    // Records for SECONDS; the time from the start's return to the stop.
    double recordFor(double seconds);

private:
    const test_support::TempFolder m_folder {"gg-audio"};
    const std::string m_directory = m_folder.string();
    const test_support::ScopedEnvironment m_tmpdir {"TMPDIR", m_directory};
    test_double::FakeNotices m_notices;
    std::unique_ptr<platform::ScopedServices> m_services;
    std::unique_ptr<GlyphGrove_Tuneup_SoundsAppDelegate> m_delegate;
};
