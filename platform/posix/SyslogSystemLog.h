#pragma once

#include "platform/SystemLog.h"
#include "platform/posix/LogLineFilter.h"

#include <mutex>

namespace platform::posix {

// The environment variable that turns the author diagnostics on: "1" does.
inline constexpr const char* kAuthorDiagnosticsVariable = "GG_AUTHOR_DIAGNOSTICS";
bool authorDiagnosticsRequested(const char* value);

// syslog(3) under the program's name, and standard error too; overlong lines
// are cut, a line repeated within a second is counted, not written again,
// and past the filter's rate lines are counted and left out. What is still
// counted is written when the log goes, or when the process exits with the
// log still there.
class SyslogSystemLog final : public SystemLog {
public:
    explicit SyslogSystemLog(const char* identity, bool authorDiagnostics = false);
    ~SyslogSystemLog() override;
    void write(std::string_view text) override;
    bool writesAuthorDiagnostics() const override { return m_authorDiagnostics; }

private:
    void flush();
    void emit(const std::string& line);
    static void flushAtExit();

    std::mutex m_lock;
    LogLineFilter m_filter;
    const bool m_authorDiagnostics;
};

} // namespace platform::posix
