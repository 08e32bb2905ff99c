/*
 * Default streaming for loaders: fetches the whole body first, then replays it as one block.
 */
#include "platform/URLLoading.h"

namespace platform {

bool URLLoader::streamContentsOfURL(const URL& url, PluginStream& stream)
{
    std::optional<Bytes> content = dataWithContentsOfURL(url);
    // Empty content passes: length 0, one empty block.
    if (!content)
        return false;
    stream.startStreamWithResponse({url, std::nullopt, std::int64_t(content->size()), std::nullopt});
    stream.receivedData(*content);
    stream.finishedLoadingWithData(nullptr);
    return true;
}

} // namespace platform
