#pragma once

#include <cstdint>

// The first occurrence of NEEDLE in HAYSTACK, compared byte for byte at every
// position, or null when there is none (or a pointer is null, a length is 0
// or the haystack is shorter than the needle).
const std::uint8_t* binstrstr(const std::uint8_t* haystack, std::int32_t haystackLength, const std::uint8_t* needle,
    std::int32_t needleLength);
