#pragma once
// Files and folders of the user's file system.

#include <string>

namespace platform {

bool fileExistsAtPath(const std::string& path);
// True when the item was removed.
bool removeItemAtPath(const std::string& path);
// The user's temporary directory, ending in a path separator ($TMPDIR, else /tmp/).
std::string NSTemporaryDirectory();

} // namespace platform
