#include "platform/FileManager.h"

#include "platform/posix/UserTemporaryDirectory.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// stat follows links, so a link whose target is gone counts as absent.
bool fileExistsAtPath(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool removeItemAtPath(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool discardFileAtPath(const std::string& path)
{
    // No link is followed and nothing but a regular file is opened (a FIFO
    // would block, a device answer): only the file at PATH itself, checked
    // again once open, is emptied.
    struct stat named { };
    if (::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_uid == ::geteuid()) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat opened { };
        if (fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            static_cast<void>(::ftruncate(fd, 0));
        if (fd >= 0)
            ::close(fd);
    }
    return removeItemAtPath(path);
}

std::string NSTemporaryDirectory()
{
    // An unset variable becomes an empty string, which userTemporaryDirectory passes over.
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return posix::userTemporaryDirectory({variable("TMPDIR"), variable("XDG_RUNTIME_DIR"), "/tmp"});
}

} // namespace platform
