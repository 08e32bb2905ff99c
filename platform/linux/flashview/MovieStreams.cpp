#include "platform/linux/flashview/MovieStreams.h"

#include "platform/SystemLog.h"
#include "platform/linux/flashview/BridgeMessages.h"
#include "platform/linux/flashview/ChunkInputStream.h"
#include "platform/linux/flashview/PageContract.h"
#include "platform/linux/flashview/SchemeResponse.h"
#include "platform/linux/flashview/StreamingPluginStream.h"
#include "platform/linux/flashview/SwfActionInjector.h"

#include <algorithm>
#include <cstdlib>

namespace platform::linux_flashview {

namespace {

// The contract's names are string literals, and so end in a NUL.
const char* headerName(std::string_view name) { return name.data(); }

} // namespace

namespace header = page_contract::header;

MovieStreams::MovieStreams(ESFlashView& view, ESFlashViewDelegate* const& delegate, PageBridge& bridge)
    : m_view(view)
    , m_delegate(delegate)
{
    bridge.addReport<ReceivedReport>(page_contract::endpoint::kReceived,
        [this](const ReceivedReport& report) { noteReceived(report); });
}

void MovieStreams::setMainMovie(const Bytes& movie, std::optional<std::string> moviePath)
{
    // Ruffle has no SetVariable of its own: the movie gets one (AS2 only).
    m_preparedMovie = std::async(std::launch::async,
        [movie] { return withSetVariableCallback(movie, kLiveVariables).value_or(movie); });
    m_moviePath = std::move(moviePath);
}

// Compared as paths: the web engine may write the URL's escapes otherwise.
bool MovieStreams::isMainMovie(const std::string& requestURL) const
{
    auto url = URL::URLWithString(requestURL);
    return m_moviePath && url && url->isFileURL() && url->path() == m_moviePath;
}

const Bytes& MovieStreams::preparedMovie()
{
    if (m_preparedMovie.valid())
        m_movie = m_preparedMovie.get();
    return m_movie;
}

void MovieStreams::answer(WebKitURISchemeRequest* request, const std::string& requestURL)
{
    // The player's load of the main movie; later loads of the same URL are
    // the movie's own and go to the delegate like any other.
    if (!m_movieServed && isMainMovie(requestURL)) {
        m_movieServed = true;
        respondWithBytes(request, preparedMovie(), "application/x-shockwave-flash");
        return;
    }
    auto url = URL::URLWithString(requestURL);
    if (!url || !m_delegate) {
        respondNotFound(request);
        return;
    }
    // Held for the whole answer: the delegate turns the main loop (a web
    // fetch, a stream waiting for room).
    const HeldSchemeRequest held(request);
    // The page gets the response when the delegate opens the stream and
    // reads each block as it comes; the delegate, whose call holds the main
    // loop, turns it while the page is behind.
    ChunkQueue::Reference queue(ChunkQueue::create(ChunkQueue::kDefaultCapacity, linux_services::uiResponseBudget()));
    std::optional<std::uint64_t> reportNumber;
    const bool pageReports = requestHeader(request, headerName(header::kReportsReceived)) == "1";
    auto answer = [&](const URLResponse& response) {
        // Stopped while the delegate fetched (its page lost): what the
        // delegate sends now is dropped.
        if (!held.isWanted()) {
            queue->abandon();
            return;
        }
        ResponseHeaders headers;
        // A body that fits the window needs no reports (and the page is spared
        // the work of counting it).
        const std::int64_t length = response.expectedContentLength;
        if (pageReports && (length < 0 || std::uint64_t(length) > kPageWindow)) {
            queue->limitReadingAhead(kPageWindow);
            reportNumber = ++m_lastStreamNumber;
            m_reportedStreams[*reportNumber] = queue.get();
            headers.emplace_back(header::kStreamNumber, std::to_string(*reportNumber));
        }
        GInputStream* body = chunkInputStreamNew(*queue);
        respondWithStream(request, body, response.expectedContentLength,
            response.MIMEType.value_or(contentTypeForPath(requestURL)), headers);
        g_object_unref(body);
    };
    auto waitForRoom = [](ChunkQueue& full) {
        if (!turnMainLoopUntilRoom(full))
            systemLog("Flash player: a movie's reader stopped reading; the rest of the movie is dropped");
    };
    StreamingPluginStream stream(*url, *queue, answer, waitForRoom);
    m_delegate->netscapeViewLoadStream(m_view, stream);
    if (reportNumber) {
        // What is left is a few chunks at most: it goes without reports.
        m_reportedStreams.erase(*reportNumber);
        queue->stopLimitingReading();
    }
    if (!stream.wasStarted()) {
        if (held.isWanted())
            respondNotFound(request);
        return;
    }
    stream.delegateReturned();
}

void MovieStreams::noteReceived(const ReceivedReport& report)
{
    auto found = m_reportedStreams.find(report.stream);
    if (found != m_reportedStreams.end())
        found->second->consumerReceived(report.received);
}

} // namespace platform::linux_flashview
