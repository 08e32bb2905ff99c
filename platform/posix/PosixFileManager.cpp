/*
 * Answers file questions with plain system calls and picks the temporary directory from the
 * environment, falling back to /tmp.
 */
#include "platform/FileManager.h"

#include "platform/posix/UserTemporaryDirectory.h"

#include <cstdlib>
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
