#pragma once
// Synchronous loading of a URL's content (file, http and https), whole or
// streamed into a player's stream.

#include "platform/PluginStream.h"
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
    // The content passed to STREAM (its response, its blocks, its end) as it
    // is read, for a loader that can do without holding it whole; false,
    // STREAM having heard nothing, when nothing could be fetched. A stream
    // started and never finished came up short. This one passes on what
    // dataWithContentsOfURL gives, in one block.
    virtual bool streamContentsOfURL(const URL& url, PluginStream& stream);
};

} // namespace platform
