#pragma once
// Files and folders of the user's file system.

#include <string>

namespace platform {

bool fileExistsAtPath(const std::string& path);
// True when the item was removed.
bool removeItemAtPath(const std::string& path);
// The user's own temporary directory, ending in a path separator: $TMPDIR,
// else a private folder under $XDG_RUNTIME_DIR, else one under /tmp.
std::string NSTemporaryDirectory();

} // namespace platform
