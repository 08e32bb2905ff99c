#pragma once
// The Mac OS X version that the platform reports to the logic. Linux has
// none of its own: the platform reports 10.15 (so the system's full-screen
// mode is taken, which is the window manager's here), unless the
// environment variable GG_PLATFORM_SYSTEM_VERSION names another as
// MAJOR.MINOR, e.g. "10.6" to take the emulated full-screen path.

#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace platform::linux_services {

inline constexpr const char* kSystemVersionVariable = "GG_PLATFORM_SYSTEM_VERSION";

struct SystemVersion {
    std::int32_t major = 10;
    std::int32_t minor = 15;
    bool operator==(const SystemVersion&) const = default;
};

// "MAJOR.MINOR", two numbers of digits only; none otherwise.
std::optional<SystemVersion> parseSystemVersion(const char* text);

// The version for a value of the variable (none when it is not set). A value
// that does not parse gives the default.
SystemVersion reportedSystemVersion(const char* variableValue);

// Gestalt's answer for SELECTOR under VERSION.
OSErr gestaltForVersion(const SystemVersion& version, OSType selector, std::int32_t* response);

} // namespace platform::linux_services
