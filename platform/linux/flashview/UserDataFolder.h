#pragma once
// The user's folders of the application under the desktop's data and cache
// folders: what the movies keep between launches and the web engine's
// caches. They are the user's alone, as the recording's folder is.

#include "platform/Result.h"

#include <string>

namespace platform::linux_flashview {

// The application's folder's name under each of the desktop's folders.
inline constexpr const char* kUserFolderName = "rhyme-rockets";

// PARENT/NAME, made 0700 (with PARENT when it is missing), or why it cannot
// be made. An existing folder that group or others may enter is
// closed to 0700 when it is a real directory of this user's; a link, or
// another user's folder, is used as it is and never changed through.
Result<std::string> userDataFolder(const std::string& parent, const std::string& name);

} // namespace platform::linux_flashview
