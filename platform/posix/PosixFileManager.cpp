#include "platform/FileManager.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool fileExistsAtPath(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool removeItemAtPath(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string NSTemporaryDirectory()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string directory = tmpdir && *tmpdir ? tmpdir : "/tmp";
    if (directory.back() != '/')
        directory += '/';
    return directory;
}

} // namespace platform
