#include "platform/linux/audio/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linux_audio {

Result<int> createPrivateFile(const std::string& path)
{
    // A new inode of our own: whatever stood at the name (a planted link, a
    // file someone else made or opened) keeps its contents and gets none of ours.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return Failure::fromErrno("cannot remove what was at " + path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Failure::fromErrno("cannot create " + path);
    return fd;
}

Result<int> openOwnFile(const std::string& path)
{
    // Non-blocking, so that a FIFO planted at the name cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Failure::fromErrno("cannot open " + path);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return Failure {path + " is not a regular file of this user's"};
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace platform::linux_audio
