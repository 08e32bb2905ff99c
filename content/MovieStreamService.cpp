/*
 * Decides for each URL the player asks about whether it is answered from the container or by the
 * platform's loader, and logs the outcome. A container request is turned into an entry key, the
 * key into a CRC, and the CRC into a byte range, which is streamed decrypted. The range travels
 * through the startOffset and endOffset fields, which belong to the owner of ContentFields, so a
 * lookup must come directly before the streaming that uses it.
 */
#include "content/MovieStreamService.h"

#include "content/ContainerIndex.h"
#include "content/MovieBodyStreamer.h"
#include "content/StreamRequest.h"
#include "platform/FileHandle.h"
#include "platform/SystemLog.h"

#include <cstdio>

namespace content {

const char* describe(StreamAnswer answer)
{
    switch (answer) {
    case StreamAnswer::FromContainer:
        return "answered from the container";
    case StreamAnswer::NotInIndex:
        return "no index entry for the key";
    case StreamAnswer::ContainerUnavailable:
        return "container cannot be opened";
    case StreamAnswer::RangeOutsideFile:
        return "entry's range lies outside the container";
    case StreamAnswer::ShortRead:
        return "container ended inside the movie";
    case StreamAnswer::PassedThrough:
        return "passed through";
    case StreamAnswer::NothingFetched:
        return "nothing fetched";
    }
    return "unknown";
}

MovieStreamService::MovieStreamService(ContentFields fields, ContainerLocator locateContainer,
    platform::URLLoader* loader)
    : m_fields(fields)
    , m_locateContainer(std::move(locateContainer))
    , m_loader(loader)
{
}

std::int32_t MovieStreamService::shouldLoadRequest(const platform::URLRequest& request)
{
    const std::string text = lowercasedURLText(request.URL);
    platform::systemLog(text);
    return navigationPolicyForURLText(text);
}

StreamAnswer MovieStreamService::loadStream(platform::PluginStream& stream)
{
    const platform::URL& url = stream.requestURL();
    const std::string text = lowercasedURLText(url);
    platform::systemLog(text);
    if (!isContainerRequest(text))
        return passThrough(stream, url);
    const StreamAnswer answer = answerFromContainer(stream, url);
    // No reason comes back both for a movie that was streamed and for a key missing from a loaded
    // index; the second test picks out the latter for the author's diagnostic.
    if (std::optional<std::string> why = whyNotAnswered(answer))
        platform::systemLog(text + ": " + *why);
    else if (answer == StreamAnswer::NotInIndex)
        platform::authorDiagnostic(text + ": not in the course's container (" + describeEntryKey(url) + ")");
    return answer;
}

std::optional<std::string> MovieStreamService::whyNotAnswered(StreamAnswer answer) const
{
    // A key missing from a loaded index is the course's business and goes
    // unremarked; the other failures are the container's.
    switch (answer) {
    case StreamAnswer::NotInIndex:
        // With no index loaded every lookup fails the same way as for an unknown key, so the size
        // is what tells the two apart.
        if (m_fields.headerSz > 0)
            return std::nullopt;
        return std::string("not answered: no container index was loaded at launch");
    // The locator is asked again here, since the answer alone does not carry the path that failed.
    case StreamAnswer::ContainerUnavailable:
        return std::string("not answered: ") + describe(answer) + " ("
            + m_locateContainer().value_or("no such resource") + ")";
    // The offsets are still those of the failed request, because loadStream asks for the reason
    // right after the attempt.
    case StreamAnswer::RangeOutsideFile:
        return std::string("not answered: ") + describe(answer) + " (" + std::to_string(m_fields.startOffset) + " to "
            + std::to_string(m_fields.endOffset) + ")";
    // Part of the movie may already have gone out: a 600,000-byte body sends 524,288 bytes before
    // a failure on the remaining 75,712.
    case StreamAnswer::ShortRead:
        return std::string("not answered whole: ") + describe(answer);
    case StreamAnswer::FromContainer:
    case StreamAnswer::PassedThrough:
    case StreamAnswer::NothingFetched:
        break;
    }
    return std::nullopt;
}

std::uint32_t MovieStreamService::entryKeyCRC(const std::string& key) const
{
    // FullCRC is not const, but MyCRC32 is a reference, so this const method may call it.
    return m_fields.MyCRC32.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size()));
}

std::string MovieStreamService::describeEntryKey(const platform::URL& url) const
{
    const std::string key = entryKeyForURL(url);
    // Eight hex digits and the closing zero; %08x pads, so 0x1a2b is shown as 00001a2b.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", entryKeyCRC(key));
    return "entry key " + key + ", CRC " + crc;
}

bool MovieStreamService::lookUpMovie(const platform::URL& url)
{
    // Without a match the offsets keep the values of an earlier request, so they mean something
    // only when this returns true.
    return lookUpIndexEntry(m_fields.headerData, m_fields.headerSz, entryKeyCRC(entryKeyForURL(url)),
        m_fields.startOffset, m_fields.endOffset);
}

StreamAnswer MovieStreamService::answerFromContainer(platform::PluginStream& stream, const platform::URL& url)
{
    if (!lookUpMovie(url))
        return StreamAnswer::NotInIndex;
    // Located and opened for each request, so a container that has gone since launch is noticed
    // here, although its index is still in memory.
    const std::optional<std::string> path = m_locateContainer();
    // A missing path and a failed open both end as a null handle and share the test below.
    std::unique_ptr<platform::FileHandle> file
        = path ? platform::FileHandle::fileHandleForReadingAtPath(*path) : nullptr;
    if (!file)
        return StreamAnswer::ContainerUnavailable;
    const BodyStreamResult result
        = streamMovieBody(*file, m_fields.startOffset, m_fields.endOffset, m_fields.key1, m_fields.iv1, url, stream);
    // Closed before the result is looked at, so that each outcome releases the file.
    file->closeFile();
    switch (result) {
    case BodyStreamResult::Streamed:
        return StreamAnswer::FromContainer;
    case BodyStreamResult::RangeOutsideFile:
        return StreamAnswer::RangeOutsideFile;
    case BodyStreamResult::ShortRead:
        return StreamAnswer::ShortRead;
    }
    // Reached only by a value outside the three results, which is then reported as a failure.
    return StreamAnswer::ShortRead;
}

StreamAnswer MovieStreamService::passThrough(platform::PluginStream& stream, const platform::URL& url)
{
    // Streamed as it is read: the loader holds no file whole.
    if (!m_loader || !m_loader->streamContentsOfURL(url, stream))
        return StreamAnswer::NothingFetched;
    // The loader has by now reported success; a null loader or a failed fetch has already returned
    // NothingFetched.
    return StreamAnswer::PassedThrough;
}

} // namespace content
