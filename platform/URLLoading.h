#pragma once
// Synchronous loading of a URL's whole content (file, http and https).

#include "platform/Types.h"
#include "platform/URL.h"

#include <optional>

namespace platform {

class URLLoader {
public:
    virtual ~URLLoader() = default;
    // The content, or none when nothing could be fetched.
    virtual std::optional<Bytes> dataWithContentsOfURL(const URL& url) = 0;
};

} // namespace platform
