/*
 * Sends each line that the filter lets through to syslog and to standard error. One mutex covers
 * both the filter's state and the output. Counts the filter still holds come out through flush,
 * called by the destructor or by the exit handler, which finds the log through a global pointer.
 */
#include "platform/posix/SyslogSystemLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// The log whose counts the process's exit writes: the application's is
// never destroyed (it ends with exit(3)), so its destructor would not.
std::atomic<SyslogSystemLog*> gFlushedAtExit {nullptr};

// What standard error carries ahead of each line: "name[pid] ".
std::size_t linePrefixBytes()
{
    // The 3 is for the two brackets and the space: "game" with pid 1234 gives 4 + 4 + 3 = 11.
    return std::string(program_invocation_short_name).size() + std::to_string(::getpid()).size() + 3;
}

} // namespace

bool authorDiagnosticsRequested(const char* value) { return value && std::string_view(value) == "1"; }

SyslogSystemLog::SyslogSystemLog(const char* identity, bool authorDiagnostics)
    : m_filter(linePrefixBytes())
    , m_authorDiagnostics(authorDiagnostics)
{
    ::openlog(identity, LOG_PID, LOG_USER);
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(flushAtExit); });
    SyslogSystemLog* none = nullptr;
    // Takes the slot only when it is empty, so a second log leaves the first one registered.
    gFlushedAtExit.compare_exchange_strong(none, this);
}

SyslogSystemLog::~SyslogSystemLog()
{
    // A failed exchange overwrites its expected value, hence the copy; another log's registration
    // stays.
    SyslogSystemLog* self = this;
    gFlushedAtExit.compare_exchange_strong(self, nullptr);
    flush();
    ::closelog();
}

void SyslogSystemLog::write(std::string_view text)
{
    std::lock_guard lock(m_lock);
    for (const std::string& line : m_filter.linesFor(text, LogLineFilter::Clock::now()))
        emit(line);
}

void SyslogSystemLog::flush()
{
    std::lock_guard lock(m_lock);
    for (const std::string& line : m_filter.flush())
        emit(line);
}

void SyslogSystemLog::flushAtExit()
{
    if (SyslogSystemLog* log = gFlushedAtExit.load())
        log->flush();
}

// The "%s" keeps percent signs in a line from being read as formats.
void SyslogSystemLog::emit(const std::string& line)
{
    ::syslog(LOG_NOTICE, "%s", line.c_str());
    std::fprintf(stderr, "%s[%d] %s\n", program_invocation_short_name, int(::getpid()), line.c_str());
}

} // namespace platform::posix
