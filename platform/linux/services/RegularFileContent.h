#pragma once
// Regular files only: anything else a path can name (a FIFO, a device, a
// socket, a folder) fails at once instead of blocking in open() or read().

#include "platform/Result.h"
#include "platform/Types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

namespace platform::linux_services {

// A regular file open for reading, from its start.
class RegularFile {
public:
    // None for a path that names no regular file, with why.
    static Result<std::unique_ptr<RegularFile>> open(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The length when it was opened (the file may change meanwhile).
    std::size_t length() const { return m_length; }
    // Up to COUNT bytes from where the last read ended: 0 at the end, -1 on
    // an error.
    ssize_t read(void* into, std::size_t count);
    // The descriptor, which the caller owns from now on (-1 once released).
    int releaseDescriptor();

private:
    RegularFile(int descriptor, std::size_t length) : m_descriptor(descriptor), m_length(length) { }

    int m_descriptor;
    std::size_t m_length;
};

// The whole content of a regular file; a file longer than maxLength fails
// too.
Result<Bytes> readRegularFile(const std::string& path, std::size_t maxLength);

} // namespace platform::linux_services
