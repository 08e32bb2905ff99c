#pragma once

#include "platform/Result.h"
#include "platform/Types.h"

#include <cstddef>
#include <string>

namespace platform::linux_services {

// The whole content of a regular file. Anything else a path can name (a
// FIFO, a device, a socket, a folder) fails at once instead of blocking in
// open() or read(), and so does a file longer than maxLength.
Result<Bytes> readRegularFile(const std::string& path, std::size_t maxLength);

} // namespace platform::linux_services
