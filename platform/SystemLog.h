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
    // Whether the lines for a course author at work are wanted as well; off
    // unless asked for, so that the normal log stays as it is.
    virtual bool writesAuthorDiagnostics() const { return false; }
};

// The process's log (the installed service's).
void systemLog(std::string_view text);

// A line for a course author (a movie the container lacks, a lip-sync file
// that is not there): written to the log only when it wants them.
void authorDiagnostic(std::string_view text);

} // namespace platform
