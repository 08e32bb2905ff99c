#include "platform/posix/LogLineFilter.h"

namespace platform::posix {

std::string LogLineFilter::capped(std::string_view text)
{
    if (text.size() <= kMaxLineBytes)
        return std::string(text);
    std::size_t end = kMaxLineBytes;
    // A UTF-8 continuation byte is never the first of a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + " [cut: " + std::to_string(text.size()) + " bytes in all]";
}

std::vector<std::string> LogLineFilter::linesFor(std::string_view text, Clock::time_point now)
{
    const std::string line = capped(text);
    if (m_hasLast && line == m_last && now - m_lastWritten < kRepeatWindow) {
        ++m_repeats;
        return {};
    }
    std::vector<std::string> lines = flush();
    lines.push_back(line);
    m_last = line;
    m_hasLast = true;
    m_lastWritten = now;
    return lines;
}

std::vector<std::string> LogLineFilter::flush()
{
    if (m_repeats == 0)
        return {};
    std::string count
        = "(the line before repeated " + std::to_string(m_repeats) + (m_repeats == 1 ? " more time)" : " more times)");
    m_repeats = 0;
    return {count};
}

} // namespace platform::posix
