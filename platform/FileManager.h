#pragma once
// Files and folders of the user's file system.

#include <string>

namespace platform {

bool fileExistsAtPath(const std::string& path);
// True when the item was removed.
bool removeItemAtPath(const std::string& path);
// Removes the file at PATH and gives its space back at once: a regular file
// of this user's is emptied first, so that whoever still has it open (a
// playback of it) holds none of its space; anything else there is only
// removed. True when the item was removed.
bool discardFileAtPath(const std::string& path);
// The user's own temporary directory, ending in a path separator: $TMPDIR,
// else a private folder under $XDG_RUNTIME_DIR, else one under /tmp.
std::string NSTemporaryDirectory();

} // namespace platform
