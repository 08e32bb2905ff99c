#pragma once

#include "platform/SystemLog.h"
#include "platform/posix/LogLineFilter.h"

#include <mutex>

namespace platform::linux_desktop {

// syslog(3) under the program's name, and standard error too; overlong lines
// are cut, a line repeated within a second is counted, not written again,
// and past the filter's rate lines are counted and left out. What is still
// counted is written when the log goes, or when the process exits with the
// log still there.
class SyslogSystemLog final : public SystemLog {
public:
    explicit SyslogSystemLog(const char* identity);
    ~SyslogSystemLog() override;
    void write(std::string_view text) override;

private:
    void flush();
    void emit(const std::string& line);
    static void flushAtExit();

    std::mutex m_lock;
    LogLineFilter m_filter;
};

} // namespace platform::linux_desktop
