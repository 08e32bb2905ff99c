#pragma once
// The system log. On Linux each line goes to syslog(3) and to standard error.

#include <string_view>

namespace platform {

class SystemLog {
public:
    virtual ~SystemLog() = default;
    // Writes one line: the message "%@" with the text as its argument, so
    // nothing in the text is ever read as a format.
    virtual void write(std::string_view text) = 0;
};

// The process's log (the installed service's).
void systemLog(std::string_view text);

} // namespace platform
