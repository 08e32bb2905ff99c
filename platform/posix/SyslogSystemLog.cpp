#include "platform/posix/SyslogSystemLog.h"

#include <cstdio>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace platform::posix {

SyslogSystemLog::SyslogSystemLog(const char* identity) { ::openlog(identity, LOG_PID, LOG_USER); }

SyslogSystemLog::~SyslogSystemLog()
{
    {
        std::lock_guard lock(m_lock);
        for (const std::string& line : m_filter.flush())
            emit(line);
    }
    ::closelog();
}

void SyslogSystemLog::write(std::string_view text)
{
    std::lock_guard lock(m_lock);
    for (const std::string& line : m_filter.linesFor(text, LogLineFilter::Clock::now()))
        emit(line);
}

void SyslogSystemLog::emit(const std::string& line)
{
    ::syslog(LOG_NOTICE, "%s", line.c_str());
    std::fprintf(stderr, "%s[%d] %s\n", program_invocation_short_name, int(::getpid()), line.c_str());
}

} // namespace platform::posix
