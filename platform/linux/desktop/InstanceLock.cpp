#include "platform/linux/desktop/InstanceLock.h"

#include <glib.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linux_desktop {

Result<InstanceLock> InstanceLock::acquire(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name + ".lock";
    // Close-on-exec: a browser that the course opens must not hold the lock
    // on after the application has ended. No link is followed: a planted one
    // would have the lock taken on another file, or on none.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return Failure {"cannot open " + path + ": " + std::strerror(errno)};
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure {path + " is not a file"};
    }
    // A lock of the open file, which the system lets go of when the process
    // ends however it ends: a crashed instance never locks the next one out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Failure {"another instance holds " + path};
        return Failure {"cannot lock " + path + ": " + std::strerror(error)};
    }
    return InstanceLock(fd);
}

std::string InstanceLock::userFolder() { return g_get_user_runtime_dir(); }

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform::linux_desktop
