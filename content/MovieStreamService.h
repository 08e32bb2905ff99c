#pragma once
// The player's two URL callbacks: the navigation policy, and the stream
// request, answered from the content container for movies and passed
// through to the platform's URL loading otherwise.

#include "content/ContentFields.h"
#include "platform/PluginStream.h"
#include "platform/URLLoading.h"

#include <functional>
#include <optional>
#include <string>

namespace content {

enum class StreamAnswer {
    FromContainer,
    NotInIndex, // no entry for the key: the stream hears nothing
    ContainerUnavailable, // the container cannot be found or opened now
    RangeOutsideFile, // the entry's range does not lie inside the file
    ShortRead, // the file ended early after the stream had started
    PassedThrough,
    NothingFetched, // pass-through fetched nothing: the stream hears nothing
};

const char* describe(StreamAnswer answer);

class MovieStreamService {
public:
    using ContainerLocator = std::function<std::optional<std::string>()>;

    // LOADER may be null: pass-through requests then fetch nothing.
    MovieStreamService(ContentFields fields, ContainerLocator locateContainer, platform::URLLoader* loader);

    // Logs the lower-cased URL; 1 when it contains "http", else 2.
    std::int32_t shouldLoadRequest(const platform::URLRequest& request);

    // Logs the lower-cased URL and answers the stream, all before returning;
    // a movie the container cannot give whole gets a second line saying why.
    StreamAnswer loadStream(platform::PluginStream& stream);

    // The key lookup alone: builds the entry key of URL, searches the index
    // and on a match sets startOffset and endOffset.
    bool lookUpMovie(const platform::URL& url);

private:
    StreamAnswer answerFromContainer(platform::PluginStream& stream, const platform::URL& url);
    StreamAnswer passThrough(platform::PluginStream& stream, const platform::URL& url);
    // The log's word on a movie request the container did not answer whole.
    std::optional<std::string> whyNotAnswered(StreamAnswer answer) const;
    std::uint32_t entryKeyCRC(const std::string& key) const;
    // "entry key KEY, CRC xxxxxxxx", as glyphgrove-pack key and list show them.
    std::string describeEntryKey(const platform::URL& url) const;

    ContentFields m_fields;
    ContainerLocator m_locateContainer;
    platform::URLLoader* m_loader;
};

} // namespace content
