#pragma once
// A status as the four characters of a four-character code, for status lines.

#include "platform/Types.h"

namespace recording {

// The status's four bytes, most significant first, and a terminating zero:
// printed with "%-4.4s", a four-character code reads as itself and any other
// status as its bytes up to the first zero.
struct FourCharText {
    char text[5];
};

FourCharText fourCharText(platform::OSStatus status);

} // namespace recording
