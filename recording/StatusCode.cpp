/*
 * Shifts the status right by 24, 16, 8 and 0 bits to fill four characters, so 0x666D743F becomes
 * "fmt?".
 */
#include "recording/StatusCode.h"

#include <cstdint>

namespace recording {

FourCharText fourCharText(platform::OSStatus status)
{
    const auto bits = static_cast<std::uint32_t>(status);
    FourCharText result {};
    for (int i = 0; i < 4; ++i)
        result.text[i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
    result.text[4] = '\0';
    return result;
}

} // namespace recording
