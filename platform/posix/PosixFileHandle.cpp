/*
 * Reads files through POSIX descriptors. The two factories at the end open read-only and hand the
 * descriptor to a handle, which owns it until closeFile or destruction. Both bulk reads go through
 * readInto and move the descriptor's one file position, so a seek decides where the next read
 * starts. Once closed, the handle answers seeks with 0 or false and reads with no bytes.
 */
#include "platform/FileHandle.h"

#include <optional>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The handle and the path resolution are this backend's own; the factory
// functions below are the ones platform/FileHandle.h declares.
namespace platform::posix {

namespace {

class PosixFileHandle final : public FileHandle {
public:
    explicit PosixFileHandle(int fd) : m_fd(fd) { }
    ~PosixFileHandle() override { closeFile(); }

    std::uint64_t seekToEndOfFile() override
    {
        // Moves the position as well, so a caller must seek back before reading. A closed handle
        // or a failed lseek gives 0, just as an empty file does.
        off_t end = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_END);
        return end < 0 ? 0 : std::uint64_t(end);
    }

    bool seekToFileOffset(std::uint64_t offset) override
    {
        // A larger offset would turn negative as an off_t.
        if (m_fd < 0 || offset > std::uint64_t(INT64_MAX))
            return false;
        return ::lseek(m_fd, off_t(offset), SEEK_SET) == off_t(offset);
    }

    Bytes readDataOfLength(std::size_t length) override
    {
        Bytes data(length);
        data.resize(readInto(data.data(), length));
        return data;
    }

    std::size_t readInto(void* buffer, std::size_t length) override
    {
        std::size_t done = 0;
        // A read may deliver less than asked: of 100 bytes, 60 may come first, and the next round
        // asks for 40 at buffer + 60.
        while (m_fd >= 0 && done < length) {
            ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file and an error both end the loop, and the caller sees only a short count.
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        return done;
    }

    Bytes readDataToEndOfFile() override
    {
        Bytes data;
        char block[65536];
        while (m_fd >= 0) {
            // Only a full block asks for another: 150000 bytes come as 65536, 65536 and 18928.
            std::size_t n = readInto(block, sizeof block);
            data.insert(data.end(), block, block + n);
            if (n < sizeof block)
                break;
        }
        return data;
    }

    void closeFile() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Lets the destructor close again after an explicit close without hitting a descriptor
        // number reused meanwhile.
        m_fd = -1;
    }

private:
    int m_fd;
};

std::optional<std::string> resolvedPath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

} // namespace

} // namespace platform::posix

namespace platform {

using posix::PosixFileHandle;
using posix::resolvedPath;

std::unique_ptr<FileHandle> FileHandle::fileHandleForReadingInsideFolder(const std::string& path,
    const std::string& folder)
{
    std::optional<std::string> file = resolvedPath(path);
    std::optional<std::string> inside = resolvedPath(folder);
    if (!file || !inside)
        return nullptr;
    // Without the separator, /data/ab would pass as inside /data/a.
    if (inside->back() != '/')
        *inside += '/';
    if (file->size() <= inside->size() || file->compare(0, inside->size(), *inside) != 0)
        return nullptr;
    // The resolved path has no link left to follow; O_NONBLOCK keeps a FIFO
    // from holding the open until the type check refuses it.
    int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    // Owning the descriptor before the type check means a refusal closes it too.
    auto handle = std::make_unique<PosixFileHandle>(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    return handle;
}

std::unique_ptr<FileHandle> FileHandle::fileHandleForReadingAtPath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return nullptr;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixFileHandle>(fd);
}

} // namespace platform
