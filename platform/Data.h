#pragma once
// Whole files as bytes, named by file URL.

#include "platform/Types.h"
#include "platform/URL.h"

#include <optional>

namespace platform {

// The whole content of the file that a file URL names; none for a URL of
// another scheme or a file that cannot be opened.
std::optional<Bytes> dataWithContentsOfURL(const URL& url);

} // namespace platform
