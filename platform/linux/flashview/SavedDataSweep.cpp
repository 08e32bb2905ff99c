#include "platform/linux/flashview/SavedDataSweep.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform::linux_flashview {

namespace {

namespace fs = std::filesystem;

// What the engine would block on or misread, in words for the log; none for
// a file, a folder, or what a link leads nowhere (the engine makes it).
std::optional<std::string> notAFile(fs::file_type type)
{
    switch (type) {
    case fs::file_type::fifo:
        return "a named pipe";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    default:
        return std::nullopt;
    }
}

// Judged by the entry's own type, or a link's by what it leads to: nothing
// is opened to find out.
std::optional<std::string> whatIsNoFile(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status own = entry.symlink_status(error);
    if (error)
        return std::nullopt;
    if (own.type() != fs::file_type::symlink)
        return notAFile(own.type());
    const fs::file_status target = fs::status(entry.path(), error);
    if (error)
        return std::nullopt;
    if (auto what = notAFile(target.type()))
        return "a link to " + *what;
    return std::nullopt;
}

} // namespace

std::vector<PassedOver> removeWhatIsNoFile(const std::string& folder)
{
    std::vector<PassedOver> removed;
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const auto what = whatIsNoFile(*entries);
        if (!what)
            continue;
        std::error_code removing;
        if (fs::remove(entries->path(), removing))
            removed.push_back({entries->path().string(), *what});
    }
    return removed;
}

} // namespace platform::linux_flashview
