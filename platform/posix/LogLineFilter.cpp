#include "platform/posix/LogLineFilter.h"

namespace platform::posix {

std::string LogLineFilter::capped(std::string_view text)
{
    if (text.size() <= kMaxLineBytes)
        return std::string(text);
    // text[end] is the first byte dropped. If a three-byte character starts at 4095, end steps
    // back from 4096 to 4095 and the whole character goes.
    std::size_t end = kMaxLineBytes;
    // A UTF-8 continuation byte is never the first of a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + " [cut: " + std::to_string(text.size()) + " bytes in all]";
}

std::string LogLineFilter::escaped(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (char byte : text) {
        if (byte == '\0')
            line += "\\0";
        else
            line += byte;
    }
    return line;
}

std::vector<std::string> LogLineFilter::linesFor(std::string_view text, Clock::time_point now)
{
    std::vector<std::string> lines;
    if (!m_intervalStarted || now - m_intervalStart >= kRateInterval) {
        // The summary goes after the count of the last written line's repeats
        // (which it would otherwise stand between) and counts as a line
        // written: the next line is written whatever it repeats.
        if (m_leftOut > 0) {
            lines = takeRepeatCount();
            for (std::string& summary : takeLeftOutCount())
                lines.push_back(std::move(summary));
            m_hasLast = false;
        }
        m_intervalStart = now;
        m_intervalStarted = true;
        m_intervalBytes = 0;
        for (const std::string& written : lines)
            m_intervalBytes += cost(written);
    }
    const std::string line = capped(escaped(text));
    if (m_hasLast && line == m_last && now - m_lastWritten < kRepeatWindow) {
        ++m_repeats;
        return lines;
    }
    const std::size_t bytes = cost(line) + (m_repeats > 0 ? cost(repeatCountLine(m_repeats)) : 0);
    if (m_intervalBytes + bytes > kRateBytes) {
        // Once a line is left out, so is every line after it in the interval,
        // however short: what is written stays in the order it was logged.
        // And a line after it no longer follows the last line written: were
        // it the same, it would not be that line repeated.
        ++m_leftOut;
        m_intervalBytes = kRateBytes;
        m_hasLast = false;
        return lines;
    }
    m_intervalBytes += bytes;
    for (std::string& count : takeRepeatCount())
        lines.push_back(std::move(count));
    lines.push_back(line);
    m_last = line;
    m_hasLast = true;
    m_lastWritten = now;
    return lines;
}

std::vector<std::string> LogLineFilter::flush()
{
    std::vector<std::string> lines = takeRepeatCount();
    for (std::string& summary : takeLeftOutCount())
        lines.push_back(std::move(summary));
    return lines;
}

std::vector<std::string> LogLineFilter::takeRepeatCount()
{
    if (m_repeats == 0)
        return {};
    std::string count = repeatCountLine(m_repeats);
    m_repeats = 0;
    return {count};
}

std::string LogLineFilter::repeatCountLine(std::uint64_t repeats)
{
    return "(the line before repeated " + std::to_string(repeats) + (repeats == 1 ? " more time)" : " more times)");
}

std::vector<std::string> LogLineFilter::takeLeftOutCount()
{
    if (m_leftOut == 0)
        return {};
    std::string count = "(" + std::to_string(m_leftOut) + (m_leftOut == 1 ? " line" : " lines")
        + " left out: the log writes at most " + std::to_string(kRateBytes) + " bytes a second)";
    m_leftOut = 0;
    return {count};
}

} // namespace platform::posix
