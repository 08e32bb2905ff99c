// The stream that passes what the delegate sends for one request on to the
// page's reader through a queue of a few chunks.
#include "platform/linux/flashview/StreamingPluginStream.h"
#include "tests/double/FakePlatform.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace platform;
using platform::linux_flashview::ChunkQueue;
using platform::linux_flashview::StreamingPluginStream;
using platform::linux_services::FetchBudget;

namespace {

URL movieURL() { return *URL::URLWithString("file:///srv/data/wrapper/swf/Menu.swf"); }

// A length of -1 stands for one that is not known.
URLResponse response(std::int64_t length) { return {movieURL(), std::nullopt, length, std::nullopt}; }

// The multiplication alone repeats every 256 bytes, so the shift adds one more for each 8192. Byte
// 0 is 0 and byte 8192 is 1, which lets a comparison notice blocks of that size that were swapped
// or lost.
Bytes pattern(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t(i * 7 + (i >> 13));
    return bytes;
}

// A stream with the page's side played here: the responses it gives, and a
// reader that the waiter lets take bytes (all it can, by default).
struct Harness {
    explicit Harness(std::shared_ptr<FetchBudget> budget = nullptr)
        : queue(ChunkQueue::kDefaultCapacity, std::move(budget))
    {
    }

    // The stream is declared last because it is built with the queue and with callbacks that use
    // the other members. Those callbacks hold this, so a Harness must stay where it was made.
    ChunkQueue queue;
    std::vector<URLResponse> responses;
    Bytes read;
    int waits = 0;
    // Looked up again at each wait, so a test can put in another reader after the stream is built.
    std::function<void(ChunkQueue&)> reader = [this](ChunkQueue& q) { readUntilRoom(q); };
    StreamingPluginStream stream {movieURL(), queue, [this](const URLResponse& r) { responses.push_back(r); },
        [this](ChunkQueue& q) {
            ++waits;
            reader(q);
        }};

    // Runs inside the stream's wait, on the same thread, so it has to make room before it returns.
    // It stops as soon as there is room and leaves the rest queued.
    void readUntilRoom(ChunkQueue& q)
    {
        std::uint8_t buffer[8192];
        while (!q.hasRoom())
            read.insert(read.end(), buffer, buffer + q.read(buffer, sizeof buffer));
    }
    // Appends to what was read during the waits, so the result is the whole body from its start.
    // The tests call it once the queue has ended, when a read of 0 bytes means nothing is left.
    Bytes readRest()
    {
        std::uint8_t buffer[8192];
        while (std::size_t n = queue.read(buffer, sizeof buffer))
            read.insert(read.end(), buffer, buffer + n);
        return read;
    }
};

} // namespace

TEST(StreamingPluginStream, PassesTheBodyOnInOrder)
{
    Harness h;
    EXPECT_EQ(h.stream.requestURL(), movieURL());
    h.stream.startStreamWithResponse(response(5));
    ASSERT_EQ(h.responses.size(), 1u); // before any byte
    EXPECT_EQ(h.responses[0].expectedContentLength, 5);
    const std::uint8_t first[] = {1, 2, 3};
    const std::uint8_t second[] = {4};
    h.stream.receivedData(first);
    h.stream.receivedData({});
    h.stream.receivedData(second);
    // The final call may carry bytes of its own, which count towards the length: 3 + 1 + 1 make
    // the announced 5.
    Bytes last = {5};
    h.stream.finishedLoadingWithData(&last);
    h.stream.delegateReturned();
    EXPECT_TRUE(h.stream.wasStarted());
    EXPECT_TRUE(h.stream.isFinished());
    EXPECT_EQ(h.queue.end(), ChunkQueue::End::Complete);
    EXPECT_EQ(h.readRest(), (Bytes {1, 2, 3, 4, 5}));
}

TEST(StreamingPluginStream, AStreamLeftAloneIsNotStarted)
{
    Harness h;
    // With no response given, the queue stays open instead of failing, so a request the delegate
    // did not take can be told from one that broke off.
    h.stream.delegateReturned();
    EXPECT_FALSE(h.stream.wasStarted());
    EXPECT_FALSE(h.stream.isFinished());
    EXPECT_TRUE(h.responses.empty());
    EXPECT_EQ(h.queue.end(), ChunkQueue::End::Open);
}

TEST(StreamingPluginStream, IgnoresCallsOutOfOrder)
{
    Harness h;
    const std::uint8_t early[] = {9, 9};
    // Had these two bytes been kept, the body would be longer than the announced 1 and would not
    // complete.
    h.stream.receivedData(early); // before the response
    h.stream.finishedLoadingWithData(nullptr);
    EXPECT_FALSE(h.stream.isFinished());

    h.stream.startStreamWithResponse(response(1));
    // If this length replaced the first, the single byte below would fall short of 100 and the end
    // would be Failed.
    h.stream.startStreamWithResponse(response(100)); // a second response
    const std::uint8_t body[] = {7};
    h.stream.receivedData(body);
    h.stream.finishedLoadingWithData(nullptr);
    h.stream.receivedData(early); // after the end
    ASSERT_EQ(h.responses.size(), 1u);
    EXPECT_EQ(h.responses[0].expectedContentLength, 1);
    EXPECT_EQ(h.queue.end(), ChunkQueue::End::Complete);
    EXPECT_EQ(h.readRest(), (Bytes {7}));
}

TEST(StreamingPluginStream, AnEmptyBodyIsStillAnAnswer)
{
    Harness h;
    // Zero is a known length, met by no bytes at all, unlike -1.
    h.stream.startStreamWithResponse(response(0));
    h.stream.receivedData({});
    h.stream.finishedLoadingWithData(nullptr);
    EXPECT_TRUE(h.stream.wasStarted());
    EXPECT_EQ(h.queue.end(), ChunkQueue::End::Complete);
    EXPECT_TRUE(h.readRest().empty());
}

// Only a body of the announced length ends well; any other ends in an error
// for the reader, never in a body of another length.
TEST(StreamingPluginStream, OnlyTheAnnouncedLengthCompletes)
{
    struct Case {
        const char* name;
        std::int64_t announced;
        std::vector<std::size_t> blocks;
        bool finished;
        ChunkQueue::End end;
    };
    // "long" delivers 4 + 3 = 7 bytes for 6. "never finished" delivers all 6 and still fails,
    // because only finishedLoadingWithData can complete a body. Without a known length, that call
    // alone decides.
    const Case cases[] = {
        {"whole", 6, {4, 2}, true, ChunkQueue::End::Complete},
        {"unknown length", -1, {4, 2}, true, ChunkQueue::End::Complete},
        {"short", 6, {4, 1}, true, ChunkQueue::End::Failed},
        {"long", 6, {4, 3}, true, ChunkQueue::End::Failed},
        {"nothing of a body", 6, {}, true, ChunkQueue::End::Failed},
        {"never finished", 6, {4, 2}, false, ChunkQueue::End::Failed},
        {"never finished, unknown length", -1, {4}, false, ChunkQueue::End::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.stream.startStreamWithResponse(response(c.announced));
        for (std::size_t length : c.blocks)
            h.stream.receivedData(pattern(length));
        if (c.finished)
            h.stream.finishedLoadingWithData(nullptr);
        // Ends a started stream that was not finished as Failed. After a finish it leaves the end
        // as it was.
        h.stream.delegateReturned();
        EXPECT_EQ(h.queue.end(), c.end);
        // A failed body is cut off before it passes its announced length.
        if (c.end == ChunkQueue::End::Failed && c.announced >= 0) {
            // A body of unknown length has no such limit, hence the check for -1 above.
            EXPECT_LE(h.readRest().size(), std::size_t(c.announced));
        }
    }
}

// Whatever the blocks' sizes, the queue holds at most its capacity and one
// chunk; the delegate waits for the reader in between.
TEST(StreamingPluginStream, ALongBodyIsHeldAFewChunksAtATime)
{
    struct Case {
        const char* name;
        std::size_t block;
        std::size_t blocks;
    };
    // Blocks equal to a chunk, blocks that do not divide evenly into chunks, and a single block
    // that must be split, with 5 bytes left over for a last short chunk.
    const Case cases[] = {
        {"container chunks", ChunkQueue::kChunkLength, 24},
        {"small blocks", 10000, 1300},
        {"one block of the whole body", 9 * ChunkQueue::kChunkLength + 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const Bytes body = pattern(c.block * c.blocks);
        h.stream.startStreamWithResponse(response(std::int64_t(body.size())));
        for (std::size_t i = 0; i < c.blocks; ++i)
            h.stream.receivedData(std::span(body).subspan(i * c.block, c.block));
        h.stream.finishedLoadingWithData(nullptr);
        // Shows that the body really outgrew the queue; without a wait the limit on the peak would
        // prove little.
        EXPECT_GT(h.waits, 0);
        EXPECT_LE(h.queue.peakQueuedBytes(), ChunkQueue::kDefaultCapacity + ChunkQueue::kChunkLength);
        EXPECT_EQ(h.queue.end(), ChunkQueue::End::Complete);
        EXPECT_TRUE(h.readRest() == body);
    }
}

TEST(StreamingPluginStream, AReaderThatLeavesLetsTheDelegateRunOn)
{
    Harness h;
    // Abandons the queue at the first wait instead of reading, as when the page drops the request.
    h.reader = [](ChunkQueue& q) { q.abandon(); };
    const Bytes block = pattern(ChunkQueue::kChunkLength);
    h.stream.startStreamWithResponse(response(std::int64_t(block.size()) * 12));
    for (int i = 0; i < 12; ++i)
        h.stream.receivedData(block);
    h.stream.finishedLoadingWithData(nullptr);
    // One wait for twelve chunks: once abandoned, the queue makes the delegate wait no more and
    // keeps no bytes. The stream still counts every byte as delivered, so the delegate's loop ends
    // normally.
    EXPECT_EQ(h.waits, 1);
    EXPECT_EQ(h.queue.queuedBytes(), 0u);
    EXPECT_EQ(h.stream.bytesDelivered(), block.size() * 12);
}

// The streams' queues count their buffers against the UI's one total for
// responses: a stream holds no more than the total lets it, what it held
// goes back as it goes, and a stream that the total cannot hold fails rather
// than holding more.
TEST(StreamingPluginStream, StreamsAtOnceHoldNoMoreThanTheTotal)
{
    test_double::FakeLog log;
    Services installed;
    installed.log = &log;
    const ScopedServices scope(installed);
    const std::size_t total = 6 * ChunkQueue::kChunkLength;
    auto budget = std::make_shared<FetchBudget>(total);
    const Bytes body = pattern(24 * ChunkQueue::kChunkLength);

    Harness first(budget);
    std::size_t mostHeld = 0;
    first.reader = [&](ChunkQueue& q) {
        mostHeld = std::max(mostHeld, budget->held());
        first.readUntilRoom(q);
    };
    first.stream.startStreamWithResponse(response(std::int64_t(body.size())));
    first.stream.receivedData(body);
    first.stream.finishedLoadingWithData(nullptr);
    EXPECT_TRUE(first.readRest() == body);
    EXPECT_GT(mostHeld, 0u);
    EXPECT_LE(mostHeld, total);
    EXPECT_EQ(budget->held(), first.queue.countedBytes());

    // A second stream beside what the first still holds: it fails once the
    // total is spent, and never holds more.
    Harness second(budget);
    second.reader = [](ChunkQueue&) {};
    second.stream.startStreamWithResponse(response(std::int64_t(body.size())));
    second.stream.receivedData(body);
    EXPECT_EQ(second.queue.end(), ChunkQueue::End::Failed);
    EXPECT_LT(second.queue.queuedBytes(), total);
    EXPECT_LE(budget->held(), total);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(movieURL().absoluteString()), std::string::npos) << log.lines[0];

    first.queue.abandon();
    second.queue.abandon();
    EXPECT_EQ(budget->held(), 0u);
}
