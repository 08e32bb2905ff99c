#pragma once
// The user's own temporary directory. The recording of a child's voice lives
// there, so no other local user may read it, plant a name in it or take the
// directory over before this user makes it.

#include <string>

namespace platform::posix {

// Where a temporary directory can come from, as the environment gives it.
struct TemporaryPlaces {
    std::string tmpdir; // $TMPDIR: the user's own choice, used as it is
    std::string runtimeDir; // $XDG_RUNTIME_DIR
    std::string sharedRoot; // the directory every user shares (/tmp)
};

// The first of: TMPDIR; a folder of ours under the runtime directory; a
// folder of ours under the shared root. Folders are made 0700 and used only
// when they are real directories, not links, owned by this user and closed
// to everyone else. Ends in a path separator. When nothing private can be
// had, a path under which nothing can be created, so that a recording fails
// instead of landing in a place others can read.
std::string userTemporaryDirectory(const TemporaryPlaces& places);

// PATH is a directory (the name itself, not a link's target), owned by this
// process's user, with no permissions for group or others.
bool isPrivateDirectory(const std::string& path);

} // namespace platform::posix
