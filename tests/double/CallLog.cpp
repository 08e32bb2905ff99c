/*
 * Searches the recorded call texts by prefix, and turns rectangles and sizes into the brace form
 * used in such texts.
 */
#include "tests/double/CallLog.h"

#include <cstdio>

namespace test_double {

int CallLog::indexOf(const std::string& prefix) const
{
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, so text further inside
        // an entry does not count.
        if (m_calls[i].rfind(prefix, 0) == 0)
            return int(i);
    }
    return -1;
}

int CallLog::count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& call : m_calls)
        n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

std::string describe(platform::Rect rect)
{
    char text[128];
    std::snprintf(text, sizeof text, "{%g,%g,%g,%g}", double(rect.origin.x), double(rect.origin.y),
        double(rect.size.width), double(rect.size.height));
    return text;
}

std::string describe(platform::Size size)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%g,%g}", double(size.width), double(size.height));
    return text;
}

} // namespace test_double
