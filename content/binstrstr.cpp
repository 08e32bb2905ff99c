#include "content/binstrstr.h"

#include <cstring>

const std::uint8_t* binstrstr(const std::uint8_t* haystack, std::int32_t haystackLength, const std::uint8_t* needle, std::int32_t needleLength)
{
    if (!haystack || !needle || haystackLength <= 0 || needleLength <= 0 || haystackLength < needleLength)
        return nullptr;
    for (std::int32_t position = 0; position <= haystackLength - needleLength; ++position) {
        if (std::memcmp(haystack + position, needle, std::size_t(needleLength)) == 0)
            return haystack + position;
    }
    return nullptr;
}
