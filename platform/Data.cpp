/*
 * Turns a file URL into a path, opens that path for reading and returns the rest of the file as
 * bytes.
 */
#include "platform/Data.h"

#include "platform/FileHandle.h"

namespace platform {

std::optional<Bytes> dataWithContentsOfURL(const URL& url)
{
    std::optional<std::string> path = url.path();
    if (!path)
        return std::nullopt;
    std::unique_ptr<FileHandle> file = FileHandle::fileHandleForReadingAtPath(*path);
    if (!file)
        return std::nullopt;
    return file->readDataToEndOfFile();
}

} // namespace platform
