#pragma once

#include "platform/SystemLog.h"
#include "platform/posix/LogLineFilter.h"

#include <mutex>

namespace platform::posix {

// syslog(3) under the program's name, and standard error too; overlong lines
// are cut and a line repeated within a second is counted, not written again.
class SyslogSystemLog final : public SystemLog {
public:
    explicit SyslogSystemLog(const char* identity);
    ~SyslogSystemLog() override;
    void write(std::string_view text) override;

private:
    void emit(const std::string& line);

    std::mutex m_lock;
    LogLineFilter m_filter;
};

} // namespace platform::posix
