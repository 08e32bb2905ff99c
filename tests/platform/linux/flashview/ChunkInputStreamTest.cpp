// The input stream that the web engine reads a response from, read here as
// the engine reads it (8 KiB asynchronous reads on the main loop) while the
// delegate's synchronous call fills it.
#include "platform/linux/flashview/ChunkInputStream.h"
#include "platform/linux/flashview/StreamingPluginStream.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using namespace platform::linux_desktop;

namespace {

constexpr gsize kReadLength = 8192;

// Test bytes that reveal lost, repeated or swapped blocks. The first term repeats every 256 bytes,
// so the second adds one for each 2048: byte 0 is 0, byte 2048 is 1 and byte 8192 is 4.
Bytes pattern(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t(i * 13 + (i >> 11));
    return bytes;
}

// Reads STREAM to its end or an error, a read at a time, from the main loop.
struct Reader {
    // Borrowed: the reader takes no reference, so whoever made the stream releases it.
    GInputStream* stream;
    GCancellable* cancellable = g_cancellable_new();
    std::uint8_t buffer[kReadLength];
    Bytes body;
    // Set at the end of the stream and on an error alike; error tells the two apart.
    bool ended = false;
    GError* error = nullptr;
    // Called after each read; false stops reading (without closing).
    std::function<bool(Reader&)> onRead = [](Reader&) { return true; };

    // The first read starts here, but its callback comes only when the main loop turns, so a test
    // can still set onRead after construction.
    explicit Reader(GInputStream* s) : stream(s) { next(); }
    ~Reader()
    {
        g_clear_error(&error);
        g_object_unref(cancellable);
    }

    // Only one read is under way at a time, as they share the buffer. The callback holds a pointer
    // to this reader, which must therefore outlive a pending read.
    void next()
    {
        g_input_stream_read_async(stream, buffer, sizeof buffer, G_PRIORITY_DEFAULT, cancellable, done, this);
    }
    static void done(GObject*, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<Reader*>(data);
        gssize read = g_input_stream_read_finish(self->stream, result, &self->error);
        // Zero is the end of the stream and -1 an error; neither starts another read.
        if (read <= 0) {
            self->ended = true;
            return;
        }
        self->body.insert(self->body.end(), self->buffer, self->buffer + read);
        if (self->onRead(*self))
            self->next();
    }
};

// Calls CALL once from the main loop, as the web engine calls the scheme's handler.
void callFromMainLoop(std::function<void()> call)
{
    // The function is copied to the heap because it runs after this call has returned; the destroy
    // callback frees the copy once the source is removed. The default priority puts it level with
    // the reader's reads, not behind them as an ordinary idle source would be.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(call)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// What the response announces against what is really sent; an announced length of -1 means
// unknown.
struct Delivery {
    std::int64_t announced;
    std::size_t length;
    bool finished;
};

// The delegate's call as the view makes it, streaming PATTERN(LENGTH).
void deliverFromMainLoop(ChunkQueue& queue, Delivery delivery, bool& returned)
{
    // This runs later, from the main loop, so the delivery is copied, while the queue and the flag
    // are references that the caller must keep alive until the flag is set.
    auto run = [&queue, delivery, &returned] {
        // When the queue is full, the callback turns the main loop inside receivedData. The
        // reader's callbacks run there and make room; without that, the delegate and its reader
        // would wait for each other on one thread.
        StreamingPluginStream stream(*URL::URLWithString("file:///m.swf"), queue, nullptr,
            [](ChunkQueue& q) { turnMainLoopUntilRoom(q); });
        stream.startStreamWithResponse({stream.requestURL(), std::nullopt, delivery.announced, std::nullopt});
        const Bytes body = pattern(delivery.length);
        for (std::size_t offset = 0; offset < body.size(); offset += ChunkQueue::kChunkLength)
            stream.receivedData(
                std::span(body).subspan(offset, std::min(ChunkQueue::kChunkLength, body.size() - offset)));
        if (delivery.finished)
            stream.finishedLoadingWithData(nullptr);
        stream.delegateReturned();
        returned = true;
    };
    callFromMainLoop(run);
}

bool turnUntil(const std::function<bool()>& done)
{
    // Generous: the point is that it ends at all.
    gint64 end = g_get_monotonic_time() + gint64(20) * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < end)
        g_main_context_iteration(nullptr, TRUE);
    return done();
}

} // namespace

TEST(ChunkInputStream, TheReaderGetsTheWholeBodyOrAnError)
{
    // More than three times the queue's capacity, so the body cannot be queued at once and the
    // delegate has to wait for the reader. The odd 7 bytes leave an uneven last piece.
    const std::size_t big = 3 * ChunkQueue::kDefaultCapacity + 7;
    struct Case {
        const char* name;
        Delivery delivery;
        bool whole;
    };
    // A body is whole only if it was finished and matches a known length. One byte too few is an
    // error although the delegate finished, and so is a complete body that was never finished.
    const Case cases[] = {
        {"empty", {0, 0, true}, true},
        {"one byte", {1, 1, true}, true},
        {"one read", {8192, 8192, true}, true},
        {"many chunks", {std::int64_t(big), big, true}, true},
        {"unknown length", {-1, big, true}, true},
        {"short of its length", {std::int64_t(big) + 1, big, true}, false},
        {"never finished", {std::int64_t(big), big, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkQueue::Reference queue(ChunkQueue::create());
        GInputStream* stream = chunkInputStreamNew(*queue);
        bool returned = false;
        deliverFromMainLoop(*queue, c.delivery, returned);
        Reader reader(stream);
        ASSERT_TRUE(turnUntil([&] { return returned && reader.ended; }));
        // A chunk can take the queue past its capacity, but by no more than that one chunk.
        EXPECT_LE(queue->peakQueuedBytes(), ChunkQueue::kDefaultCapacity + ChunkQueue::kChunkLength);
        if (c.whole) {
            EXPECT_EQ(reader.error, nullptr);
            EXPECT_TRUE(reader.body == pattern(c.delivery.length));
        } else {
            ASSERT_NE(reader.error, nullptr);
            EXPECT_TRUE(g_error_matches(reader.error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT));
            // Bytes read before the failure may have been handed over already, so a partial body
            // is allowed here.
            EXPECT_LE(reader.body.size(), c.delivery.length);
        }
        g_object_unref(stream);
    }
}

// A reader that goes away, however it goes, never keeps the delegate waiting.
TEST(ChunkInputStream, AReaderThatGoesAwayReleasesTheDelegate)
{
    enum class Leaving { Closes, Cancels, Drops, StopsReading };
    for (Leaving leaving : {Leaving::Closes, Leaving::Cancels, Leaving::Drops, Leaving::StopsReading}) {
        SCOPED_TRACE(int(leaving));
        ChunkQueue::Reference queue(ChunkQueue::create());
        GInputStream* stream = chunkInputStreamNew(*queue);
        // Long enough that the delegate has to wait for room, which waitEnded confirms below.
        const std::size_t length = 40 * ChunkQueue::kChunkLength;
        bool returned = false;
        bool waitEnded = false;
        bool roomMade = true;
        auto* reader = new Reader(stream);
        // The reader takes at least one chunk's worth before it leaves, so it goes away in the
        // middle of the delivery.
        reader->onRead = [&](Reader& r) {
            if (r.body.size() < ChunkQueue::kChunkLength)
                return true;
            switch (leaving) {
            case Leaving::Closes:
                g_input_stream_close(r.stream, nullptr, nullptr);
                break;
            case Leaving::Cancels:
                g_cancellable_cancel(r.cancellable);
                return true; // the next read sees the cancellation
            case Leaving::Drops:
                g_object_unref(r.stream);
                // Marks the reference as given up, so that the cleanup at the end does not release
                // it twice.
                r.stream = nullptr;
                break;
            case Leaving::StopsReading:
                break;
            }
            return false;
        };
        // The delegate's waits: a short stall limit for the reader that
        // stops without a word.
        auto run = [&] {
            StreamingPluginStream producer(*URL::URLWithString("file:///m.swf"), *queue, nullptr, [&](ChunkQueue& q) {
                // The wait reports false when it gives up after 300 ms without room, which should
                // happen only for the reader that falls silent.
                if (!turnMainLoopUntilRoom(q, std::chrono::milliseconds(300)))
                    roomMade = false;
                waitEnded = true;
            });
            producer.startStreamWithResponse({producer.requestURL(), std::nullopt, std::int64_t(length), std::nullopt});
            const Bytes block = pattern(ChunkQueue::kChunkLength);
            for (std::size_t sent = 0; sent < length; sent += block.size())
                producer.receivedData(block);
            producer.finishedLoadingWithData(nullptr);
            returned = true;
        };
        callFromMainLoop(run);
        ASSERT_TRUE(turnUntil([&] { return returned; }));
        EXPECT_TRUE(waitEnded);
        EXPECT_EQ(roomMade, leaving != Leaving::StopsReading);
        // However the reader left, the queue ends abandoned and empty, so the rest of the body is
        // not kept for nobody.
        EXPECT_TRUE(queue->isAbandoned());
        EXPECT_EQ(queue->queuedBytes(), 0u);
        // The cancelled read still has to call back with a pointer to the reader; deleting the
        // reader before then would leave that pointer dangling.
        if (leaving == Leaving::Cancels) {
            EXPECT_TRUE(turnUntil([&] { return reader->ended; }));
        }
        if (reader->stream)
            g_object_unref(reader->stream);
        delete reader;
    }
}

// Held back by its consumer's window, the reader waits (no end, no error)
// and reads on as the consumer reports; a report of more than was read (no
// consumer can have received that) lets it read one window past what it has
// read, no further.
TEST(ChunkInputStream, TheReaderKeepsWithinItsConsumersWindow)
{
    constexpr std::size_t kWindow = 16384;
    ChunkQueue::Reference queue(ChunkQueue::create());
    queue->limitReadingAhead(kWindow);
    const Bytes body = pattern(6 * kWindow + 100);
    queue->push(body);
    queue->complete();
    GInputStream* stream = chunkInputStreamNew(*queue);
    Reader reader(stream);
    auto turnAWhile = [] {
        for (int i = 0; i < 50; ++i)
            g_main_context_iteration(nullptr, FALSE);
    };
    struct Step {
        std::uint64_t reported;
        std::size_t readable;
    };
    for (Step step : {Step {0, kWindow}, Step {kWindow / 2, kWindow + kWindow / 2},
             Step {kWindow / 4, kWindow + kWindow / 2}, Step {5 * kWindow, 2 * kWindow + kWindow / 2},
             Step {std::uint64_t(1) << 50, 3 * kWindow + kWindow / 2}, Step {3 * kWindow, 4 * kWindow}}) {
        SCOPED_TRACE(step.reported);
        queue->consumerReceived(step.reported);
        turnAWhile();
        EXPECT_EQ(reader.body.size(), step.readable);
        EXPECT_FALSE(reader.ended);
    }
    // A consumer that has received all it was given, reporting as it goes.
    reader.onRead = [&](Reader&) {
        queue->consumerReceived(queue->bytesRead());
        return true;
    };
    queue->consumerReceived(queue->bytesRead());
    ASSERT_TRUE(turnUntil([&] { return reader.ended; }));
    EXPECT_EQ(reader.error, nullptr);
    EXPECT_TRUE(reader.body == body);
    g_object_unref(stream);
}

TEST(ChunkInputStream, ABlockingReadWithNothingQueuedDoesNotBlock)
{
    ChunkQueue::Reference queue(ChunkQueue::create());
    GInputStream* stream = chunkInputStreamNew(*queue);
    std::uint8_t buffer[16];
    GError* error = nullptr;
    // With an empty queue that is not complete, the read fails at once with "would block". Waiting
    // would never end here, since the same thread fills the queue.
    EXPECT_EQ(g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error), -1);
    EXPECT_TRUE(g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK));
    g_clear_error(&error);
    const std::uint8_t two[] = {4, 2};
    queue->push(two);
    queue->complete();
    // Sixteen bytes are asked for and the two queued ones returned. The next read gives 0, the
    // end, because the queue was completed.
    EXPECT_EQ(g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error), 2);
    EXPECT_EQ(g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error), 0);
    EXPECT_EQ(error, nullptr);
    g_object_unref(stream);
}
