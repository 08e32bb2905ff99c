/*
 * Passes a delegate's response and body on to the page's reader through a bounded queue, holding
 * the body to its announced length. The response must come first; blocks that arrive before it, or
 * after the stream has finished or failed, are dropped. The body ends in the queue's complete or
 * its fail, and delegateReturned fails one left unfinished.
 */
#include "platform/linux/flashview/StreamingPluginStream.h"

#include "platform/SystemLog.h"

#include <algorithm>

namespace platform::linux_flashview {

StreamingPluginStream::StreamingPluginStream(URL requestURL, ChunkQueue& queue, ResponseHandler onResponse,
    RoomWaiter waitForRoom)
    : m_requestURL(std::move(requestURL))
    , m_queue(&queue)
    , m_onResponse(std::move(onResponse))
    , m_waitForRoom(std::move(waitForRoom))
{
}

void StreamingPluginStream::startStreamWithResponse(const URLResponse& response)
{
    // A second response would restart the body; the player takes the first.
    if (m_response)
        return;
    m_response = response;
    if (m_onResponse)
        m_onResponse(response);
}

void StreamingPluginStream::receivedData(std::span<const std::uint8_t> data)
{
    if (isOpen())
        deliver(data);
}

void StreamingPluginStream::finishedLoadingWithData(const Bytes* data)
{
    if (!isOpen())
        return;
    if (data)
        deliver(*data);
    if (m_failed)
        return;
    // Set even if the length check below fails the body, so delegateReturned does not fail it
    // again.
    m_finished = true;
    // The page was told the length before the body: a body of another
    // length is not the movie that was announced.
    const std::int64_t announced = m_response->expectedContentLength;
    if (announced >= 0 && m_delivered != std::uint64_t(announced))
        failBody();
    else
        m_queue->complete();
}

void StreamingPluginStream::delegateReturned()
{
    if (m_response && !m_finished)
        failBody();
}

void StreamingPluginStream::deliver(std::span<const std::uint8_t> data)
{
    const std::int64_t announced = m_response->expectedContentLength;
    // Checked before anything is queued: with 1000 bytes announced and 900 delivered, a block of
    // 200 fails whole. A negative length sets no limit.
    if (announced >= 0 && m_delivered + data.size() > std::uint64_t(announced)) {
        failBody();
        return;
    }
    m_delivered += data.size();
    // An abandoned queue ends the loop without failing the body; the rest of the block is dropped,
    // though already counted in m_delivered.
    while (!data.empty() && !m_queue->isAbandoned()) {
        if (!m_queue->hasRoom() && m_waitForRoom)
            m_waitForRoom(*m_queue);
        const std::size_t piece = std::min(data.size(), ChunkQueue::kChunkLength);
        if (!m_queue->push(data.first(piece))) {
            systemLog("Flash player: the responses under way hold all the memory they may; the load of "
                + m_requestURL.absoluteString() + " fails");
            failBody();
            return;
        }
        data = data.subspan(piece);
    }
}

void StreamingPluginStream::failBody()
{
    m_failed = true;
    m_queue->fail();
}

} // namespace platform::linux_flashview
