#include "platform/linux/services/RegularFileContent.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linux_services {

namespace {

class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        // Without O_NONBLOCK, opening a FIFO waits for a writer for good;
        // O_NOCTTY keeps a terminal device from becoming ours.
        : m_descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
    }
    ~OpenFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

Result<Bytes> readRegularFile(const std::string& path, std::size_t maxLength)
{
    OpenFile file(path);
    if (file.descriptor() < 0)
        return Failure::fromErrno("cannot open " + path);
    struct stat status { };
    if (::fstat(file.descriptor(), &status) != 0)
        return Failure::fromErrno("cannot read " + path);
    if (!S_ISREG(status.st_mode))
        return Failure {path + " is not a regular file"};
    auto tooLong = [&] { return Failure {path + " is longer than " + std::to_string(maxLength) + " bytes"}; };
    if (status.st_size < 0 || std::size_t(status.st_size) > maxLength)
        return tooLong();
    Bytes content;
    content.reserve(std::size_t(status.st_size));
    // The file may grow while it is read: the limit holds for what is read.
    std::uint8_t block[65536];
    for (;;) {
        ssize_t count = ::read(file.descriptor(), block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Failure::fromErrno("cannot read " + path);
        if (count == 0)
            return content;
        if (std::size_t(count) > maxLength - content.size())
            return tooLong();
        content.insert(content.end(), block, block + count);
    }
}

} // namespace platform::linux_services
