#pragma once
// What is no file in the web engine's folders of the user's is taken away
// before the engine starts on them. The engine opens its files there (the
// storage's and the media keys' salts, the local storage's databases and
// their journals) and blocks for good in the open of a named pipe, so the
// course would never start; a socket or a device node is no saved data
// either. Each is removed, never opened: the engine makes a file of its own
// in its place, and every real file, the movies' saved data, stays as it is.

#include <string>
#include <vector>

namespace platform::linux_flashview {

struct PassedOver {
    std::string path;
    // "a named pipe", "a socket", "a device", or "a link to ..." one of those.
    std::string what;
};

// Everything under FOLDER (links to folders are not followed) that is a
// named pipe, a socket or a device, or a link to one, removed; what was.
std::vector<PassedOver> removeWhatIsNoFile(const std::string& folder);

} // namespace platform::linux_flashview
