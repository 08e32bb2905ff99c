#include "platform/linux/services/RegularFileContent.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::linux_services {

Result<std::unique_ptr<RegularFile>> RegularFile::open(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer for good;
    // O_NOCTTY keeps a terminal device from becoming ours.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return Failure::fromErrno("cannot open " + path);
    struct stat status { };
    if (::fstat(descriptor, &status) != 0) {
        Failure failure = Failure::fromErrno("cannot read " + path);
        ::close(descriptor);
        return failure;
    }
    if (!S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(descriptor);
        return Failure {path + " is not a regular file"};
    }
    return std::unique_ptr<RegularFile>(new RegularFile(descriptor, std::size_t(status.st_size)));
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

ssize_t RegularFile::read(void* into, std::size_t count)
{
    for (;;) {
        const ssize_t read = ::read(m_descriptor, into, count);
        if (read >= 0 || errno != EINTR)
            return read;
    }
}

int RegularFile::releaseDescriptor() { return std::exchange(m_descriptor, -1); }

Result<Bytes> readRegularFile(const std::string& path, std::size_t maxLength)
{
    Result<std::unique_ptr<RegularFile>> opened = RegularFile::open(path);
    if (!opened)
        return opened.failure();
    const std::unique_ptr<RegularFile>& file = *opened;
    auto tooLong = [&] { return Failure {path + " is longer than " + std::to_string(maxLength) + " bytes"}; };
    if (file->length() > maxLength)
        return tooLong();
    Bytes content;
    content.reserve(file->length());
    // The file may grow while it is read: the limit holds for what is read.
    std::uint8_t block[65536];
    for (;;) {
        const ssize_t count = file->read(block, sizeof block);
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
