/*
 * Declares the interface a backend implements for system queries and UI mode, and the free
 * functions that forward to the installed implementation.
 */
#pragma once
// System version and system UI mode.

#include "platform/Types.h"

#include <cstdint>

namespace platform {

// The selector packs its four characters with the first in the highest byte, so "sys1" is
// 0x73797331.
constexpr OSType gestaltSystemVersionMajor = fourCharCode("sys1");
constexpr OSType gestaltSystemVersionMinor = fourCharCode("sys2");

using SystemUIMode = std::uint32_t;
using SystemUIOptions = std::uint32_t;
constexpr SystemUIMode kUIModeNormal = 0;
constexpr SystemUIMode kUIModeAllHidden = 3;

class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual OSErr gestalt(OSType selector, std::int32_t* response) = 0;
    virtual OSStatus setSystemUIMode(SystemUIMode mode, SystemUIOptions options) = 0;
};

OSErr Gestalt(OSType selector, std::int32_t* response);
OSStatus SetSystemUIMode(SystemUIMode mode, SystemUIOptions options);

} // namespace platform
