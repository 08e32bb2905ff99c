#include "content/binstrstr.h"

#include <cstring>

const std::uint8_t* binstrstr(const std::uint8_t* haystack, std::int32_t haystackLength, const std::uint8_t* needle,
    std::int32_t needleLength)
{
    if (!haystack || !needle || haystackLength <= 0 || needleLength <= 0 || haystackLength < needleLength)
        return nullptr;
    // Positions 0 to haystackLength - needleLength in increasing order; memchr
    // skips quickly to the next position whose first byte matches.
    const std::uint8_t* position = haystack;
    const std::uint8_t* const last = haystack + (haystackLength - needleLength);
    while (position <= last) {
        const void* candidate = std::memchr(position, needle[0], std::size_t(last - position) + 1);
        if (!candidate)
            return nullptr;
        position = static_cast<const std::uint8_t*>(candidate);
        if (std::memcmp(position, needle, std::size_t(needleLength)) == 0)
            return position;
        ++position;
    }
    return nullptr;
}
