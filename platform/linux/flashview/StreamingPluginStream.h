#pragma once
// The stream handed to the delegate for one request of the player: the
// response goes to the page as soon as the delegate opens the stream, and
// each block goes on to the page's reader as the delegate sends it, through
// a queue of a few chunks. When the queue is full the stream waits (the
// view's waiter keeps the main loop, and so the reader, turning), so the
// delegate's synchronous call never holds a whole body. A block that the
// UI's total for responses cannot count fails the body.

#include "platform/PluginStream.h"
#include "platform/linux/flashview/ChunkQueue.h"

#include <functional>
#include <optional>

namespace platform::linux_flashview {

class StreamingPluginStream final : public PluginStream {
public:
    using ResponseHandler = std::function<void(const URLResponse&)>;
    using RoomWaiter = std::function<void(ChunkQueue&)>;

    // QUEUE outlives the stream.
    StreamingPluginStream(URL requestURL, ChunkQueue& queue, ResponseHandler onResponse, RoomWaiter waitForRoom);

    const URL& requestURL() const override { return m_requestURL; }
    void startStreamWithResponse(const URLResponse& response) override;
    void receivedData(std::span<const std::uint8_t> data) override;
    void finishedLoadingWithData(const Bytes* data) override;

    // After the delegate has returned: a stream it opened but never finished
    // came up short (the container shrank mid-request, say), and the reader
    // gets an error rather than a truncated body.
    void delegateReturned();

    // Whether the delegate answered at all; a request it left alone is
    // answered "not found".
    bool wasStarted() const { return m_response.has_value(); }
    bool isFinished() const { return m_finished; }
    const std::optional<URLResponse>& response() const { return m_response; }
    std::uint64_t bytesDelivered() const { return m_delivered; }

private:
    void deliver(std::span<const std::uint8_t> data);
    bool isOpen() const { return m_response && !m_finished && !m_failed; }
    void failBody();

    URL m_requestURL;
    ChunkQueue* m_queue;
    ResponseHandler m_onResponse;
    RoomWaiter m_waitForRoom;
    std::optional<URLResponse> m_response;
    std::uint64_t m_delivered = 0;
    bool m_finished = false;
    bool m_failed = false;
};

} // namespace platform::linux_flashview
