#pragma once

#include "platform/SystemLog.h"

namespace platform::linux_desktop {

// syslog(3) under the program's name, and standard error too.
class SyslogSystemLog final : public SystemLog {
public:
    explicit SyslogSystemLog(const char* identity);
    ~SyslogSystemLog() override;
    void write(std::string_view text) override;
};

} // namespace platform::linux_desktop
