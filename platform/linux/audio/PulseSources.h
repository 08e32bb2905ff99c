#pragma once
// What the server knows about its sources (microphones).

#include "platform/linux/audio/PulseConnection.h"

#include <cstdint>
#include <string>

namespace platform::linux_audio {

struct SourceFormat {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
};

struct SourceInfo {
    std::uint32_t index = 0;
    std::string name;
    SourceFormat format;
};

// NAME may be "@DEFAULT_SOURCE@". False when there is no such source.
bool querySourceByName(PulseConnection& connection, const std::string& name, SourceInfo* info);
bool querySourceByIndex(PulseConnection& connection, std::uint32_t index, SourceInfo* info);

} // namespace platform::linux_audio
