#include "platform/posix/SyslogSystemLog.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace platform::linux_desktop {

SyslogSystemLog::SyslogSystemLog(const char* identity) { ::openlog(identity, LOG_PID, LOG_USER); }

SyslogSystemLog::~SyslogSystemLog() { ::closelog(); }

void SyslogSystemLog::write(std::string_view text)
{
    std::string line(text);
    ::syslog(LOG_NOTICE, "%s", line.c_str());
    std::fprintf(stderr, "%s[%d] %s\n", program_invocation_short_name, int(::getpid()), line.c_str());
}

} // namespace platform::linux_desktop
