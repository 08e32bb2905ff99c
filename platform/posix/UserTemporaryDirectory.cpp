#include "platform/posix/UserTemporaryDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

const char* const kFolderName = "rhyme-rockets";
// ENOTDIR for anything below it, whoever asks.
const char* const kNowhere = "/dev/null/";

std::string withSeparator(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Makes PATH 0700 unless it is there; then whether it is private. A folder
// of ours that others may enter is closed rather than given up.
bool ensurePrivateDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return isPrivateDirectory(path);
}

// A folder under the shared root whose fixed name another user has taken is
// replaced, for the rest of this process, by one with a unique name.
std::string uniqueSharedFolder(const std::string& root, const std::string& stem)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    std::lock_guard guard(lock);
    const std::string base = withSeparator(root) + stem;
    auto found = made.find(base);
    if (found != made.end() && isPrivateDirectory(found->second))
        return found->second;
    std::string pattern = base + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    made[base] = pattern;
    return pattern;
}

} // namespace

bool isPrivateDirectory(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

std::string userTemporaryDirectory(const TemporaryPlaces& places)
{
    if (!places.tmpdir.empty())
        return withSeparator(places.tmpdir);

    if (!places.runtimeDir.empty()) {
        // The runtime directory is the user's by definition; one that is
        // not is no place for the recording.
        struct stat info;
        if (::stat(places.runtimeDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
            std::string folder = withSeparator(places.runtimeDir) + kFolderName;
            if (ensurePrivateDirectory(folder))
                return withSeparator(folder);
        }
    }

    if (!places.sharedRoot.empty()) {
        const std::string stem = std::string(kFolderName) + "-" + std::to_string(::geteuid());
        const std::string folder = withSeparator(places.sharedRoot) + stem;
        if (ensurePrivateDirectory(folder))
            return withSeparator(folder);
        std::string unique = uniqueSharedFolder(places.sharedRoot, stem);
        if (!unique.empty())
            return withSeparator(unique);
    }
    return kNowhere;
}

} // namespace platform::posix
