#include "platform/linux/flashview/UserDataFolder.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linux_flashview {

namespace {

// A folder left open by an older version, a copied home or a permissive
// umask would let other local users read what the child's movies saved.
// Opened without following a link, so the change lands on the folder that
// was checked and nowhere else.
void closeToOthers(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

} // namespace

Result<std::string> userDataFolder(const std::string& parent, const std::string& name)
{
    gchar* built = g_build_filename(parent.c_str(), name.c_str(), nullptr);
    std::string path = built;
    g_free(built);
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
        return Failure::fromErrno("cannot make " + path);
    closeToOthers(path);
    return path;
}

} // namespace platform::linux_flashview
