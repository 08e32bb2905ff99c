#pragma once
// Synchronous loading of a URL's whole content (file, http and https).

#include "platform/Types.h"
#include "platform/URL.h"

#include <optional>

namespace platform {

class URLLoader {
public:
    virtual ~URLLoader() = default;
    // The content, or none when nothing could be fetched. Returns once the
    // content is in or the fetch gave up; meanwhile the caller's main loop
    // may turn (the window keeps answering), so other callbacks can run
    // before this call returns.
    virtual std::optional<Bytes> dataWithContentsOfURL(const URL& url) = 0;
};

} // namespace platform
