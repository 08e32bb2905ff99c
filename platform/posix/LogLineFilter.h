#pragma once
// What of each line the platform's log writes: a runaway writer (a word the
// movie repeats endlessly, a failure on a full disk) may neither fill the log
// with one huge line, nor with the same line many times a second, nor with
// many lines a second. Short lines pass byte for byte while the log keeps
// below its rate.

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
    // The rate, as journald bounds a service's: past kRateBytes written in
    // one kRateInterval (each line with its prefix and its end, the counts
    // and summaries too), further lines are left out and counted until the
    // next interval begins, whose first line is a summary of them.
    static constexpr std::size_t kRateBytes = std::size_t {16} * 1024;
    static constexpr Clock::duration kRateInterval = std::chrono::seconds(1);

    // The lines to write for TEXT logged at NOW, in order: the summary of the
    // lines left out in the interval before, if any; none while it repeats
    // the line before within the window, else the count of such repeats, if
    // any, and then the line itself, escaped and cut when too long; none
    // while the interval's bytes are spent.
    std::vector<std::string> linesFor(std::string_view text, Clock::time_point now);

    // PREFIX_BYTES: what the log writes ahead of each line ("name[pid] "),
    // which the rate counts with it.
    explicit LogLineFilter(std::size_t prefixBytes = 0) : m_prefixBytes(prefixBytes) { }

    // The count of repeats and of left-out lines not yet written, if any.
    std::vector<std::string> flush();

    // TEXT cut to kMaxLineBytes, on a character boundary, and marked as cut.
    static std::string capped(std::string_view text);
    // TEXT with each NUL written as \0: a line is handed on as a C string,
    // which would end at the first one.
    static std::string escaped(std::string_view text);

private:
    std::vector<std::string> takeRepeatCount();
    std::vector<std::string> takeLeftOutCount();
    static std::string repeatCountLine(std::uint64_t repeats);
    // What writing LINE costs the interval.
    std::size_t cost(const std::string& line) const { return m_prefixBytes + line.size() + 1; }

    std::size_t m_prefixBytes;
    std::string m_last;
    bool m_hasLast = false;
    Clock::time_point m_lastWritten {};
    std::uint64_t m_repeats = 0;

    Clock::time_point m_intervalStart {};
    bool m_intervalStarted = false;
    std::size_t m_intervalBytes = 0;
    std::uint64_t m_leftOut = 0;
};

} // namespace platform::posix
