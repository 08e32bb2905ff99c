#pragma once
// Path strings taken apart as the platform's string class does it.

#include <string>

namespace platform {

// PATH without its last component and the separator before it: "/a/b/c" gives
// "/a/b", "/a" gives "/", "a" gives "". Trailing separators are ignored.
std::string stringByDeletingLastPathComponent(const std::string& path);

} // namespace platform
