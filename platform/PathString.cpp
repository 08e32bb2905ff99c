/*
 * Finds the parent of a path by scanning backwards over the text, without touching the file
 * system.
 */
#include "platform/PathString.h"

namespace platform {

std::string stringByDeletingLastPathComponent(const std::string& path)
{
    std::string::size_type end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? std::string() : std::string("/");
    std::string::size_type slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return {};
    // Skips a run of separators: "/a//b" has slash 3 and keep 1, giving "/a".
    std::string::size_type keep = path.find_last_not_of('/', slash);
    return keep == std::string::npos ? std::string("/") : path.substr(0, keep + 1);
}

} // namespace platform
