#pragma once
// What of each line the platform's log writes: a runaway writer (a word the
// movie repeats endlessly, a failure on a full disk) may neither fill the log
// with one huge line nor with the same line many times a second. Short lines
// pass byte for byte.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

class LogLineFilter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr Clock::duration kRepeatWindow = std::chrono::seconds(1);

    // The lines to write for TEXT logged at NOW, in order: none while it
    // repeats the line before within the window, else the count of such
    // repeats, if any, and then the line itself, cut when too long.
    std::vector<std::string> linesFor(std::string_view text, Clock::time_point now);

    // The count of repeats not yet written, if any.
    std::vector<std::string> flush();

    // TEXT cut to kMaxLineBytes, on a character boundary, and marked as cut.
    static std::string capped(std::string_view text);

private:
    std::string m_last;
    bool m_hasLast = false;
    Clock::time_point m_lastWritten {};
    std::uint64_t m_repeats = 0;
};

} // namespace platform::posix
