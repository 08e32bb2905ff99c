#pragma once
// Opening the recording file so that it stays the user's: made fresh and
// private, never through a link, never another user's file.

#include "platform/Result.h"

#include <string>

namespace platform::linux_audio {

// Removes what is at PATH (a link goes, not its target) and creates a new
// file there, 0600, for writing. A descriptor, or why there is none.
Result<int> createPrivateFile(const std::string& path);

// Opens PATH for reading when it is a regular file of this user's, reached
// without following a link at its last component. A descriptor, or why not.
Result<int> openOwnFile(const std::string& path);

} // namespace platform::linux_audio
