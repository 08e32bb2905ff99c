#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform::linux_services {

// The whole content of a regular file, or none. Anything else a path can name
// (a FIFO, a device, a socket, a folder) fails at once instead of blocking
// in open() or read(), and so does a file longer than maxLength.
std::optional<Bytes> readRegularFile(const std::string& path, std::size_t maxLength);

} // namespace platform::linux_services
