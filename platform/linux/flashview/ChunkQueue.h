#pragma once
// The bytes of one response between the delegate, which hands them over as
// it decrypts them, and the web engine, which reads them when its main loop
// turns. The queue holds at most a few chunks: the delegate waits for room,
// so a movie of any size costs the UI process the same few buffers, which
// count against the UI's one total for responses (FetchBudget.h).

#include "platform/linux/services/FetchBudget.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::linux_flashview {

class ChunkQueue {
public:
    static constexpr std::size_t kChunkLength = 524288;
    static constexpr std::size_t kDefaultCapacity = 4 * kChunkLength;

    enum class End {
        Open, // more may come
        Complete, // the body is whole: the reader sees its end
        Failed, // the body came up short: the reader sees an error
    };

    // A queue is shared by whoever fills it and the stream that reads it,
    // either of which may let go first: the last to release it deletes it.
    static ChunkQueue* create(std::size_t capacity = kDefaultCapacity,
        std::shared_ptr<linux_services::FetchBudget> budget = nullptr)
    {
        return new ChunkQueue(capacity, std::move(budget));
    }
    void retain() { ++m_references; }
    void release()
    {
        if (--m_references == 0)
            delete this;
    }
    struct Release {
        void operator()(ChunkQueue* queue) const { queue->release(); }
    };
    using Reference = std::unique_ptr<ChunkQueue, Release>;

    // Each chunk's buffer counts kChunkLength against BUDGET (none: no
    // total) while the queue holds it, queued or kept for reuse.
    explicit ChunkQueue(std::size_t capacity = kDefaultCapacity,
        std::shared_ptr<linux_services::FetchBudget> budget = nullptr);
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;

    // Producer side. Room means fewer bytes queued than the capacity; a push
    // may overshoot it by one chunk at most.
    bool hasRoom() const { return m_queued < m_capacity; }
    // Copies DATA into chunks of kChunkLength bytes (the last one filled
    // first). Discarded once the reader has gone or the queue has ended.
    // False when the budget cannot count another chunk: the queue has then
    // failed, as a body cut short does.
    bool push(std::span<const std::uint8_t> data);
    void complete();
    void fail();

    // Reader side: copies out up to LENGTH bytes, 0 when nothing can be read
    // now: none is queued (then end() says whether more may come), or the
    // reader is as far ahead as its window lets it be.
    std::size_t read(std::uint8_t* into, std::size_t length);
    bool isEmpty() const { return m_queued == 0; }

    // The reader hands the bytes on to a consumer that reports what it has
    // taken in (the page, which lies behind buffers this side cannot see):
    // the reader is let read at most WINDOW bytes ahead of the report.
    void limitReadingAhead(std::size_t window);
    // The rest goes without waiting for reports (once the queue holds no more
    // than a few chunks of what is left).
    void stopLimitingReading();
    // A report of more than has been read counts as what has been read.
    void consumerReceived(std::uint64_t bytes);
    End end() const { return m_end; }
    // The reader will read no more (closed or dropped): the producer stops
    // waiting and what is queued is let go.
    void abandon();
    bool isAbandoned() const { return m_abandoned; }

    // Called when the reader may go on: bytes arrived, or the queue ended.
    void setReadableHandler(std::function<void()> handler) { m_readable = std::move(handler); }

    std::size_t queuedBytes() const { return m_queued; }
    std::uint64_t bytesRead() const { return m_bytesRead; }
    // The most bytes queued at once, for the tests and benchmarks.
    std::size_t peakQueuedBytes() const { return m_peak; }
    // What the queue's buffers count against its budget now.
    std::size_t countedBytes() const { return m_share ? m_share->held() : 0; }

private:
    // One chunk's buffer of kChunkLength bytes, mapped from the system and
    // unmapped as it goes: the memory is the system's again at once, not
    // malloc's to keep once a stream has ended.
    class Chunk {
    public:
        // None when the system has no memory to map.
        static std::optional<Chunk> map();
        Chunk(Chunk&& other) noexcept;
        Chunk& operator=(Chunk&& other) noexcept;
        ~Chunk();

        const std::uint8_t* data() const { return m_data; }
        std::size_t size() const { return m_size; }
        // Copies as much of DATA as fits; returns how much that was.
        std::size_t append(std::span<const std::uint8_t> data);
        void clear() { m_size = 0; }

    private:
        explicit Chunk(std::uint8_t* data) : m_data(data) { }

        std::uint8_t* m_data;
        std::size_t m_size = 0;
    };

    void notifyReader();
    // A buffer for the next chunk, counted; none when the budget refuses.
    std::optional<Chunk> newChunk();
    void letGoOf(std::size_t buffers);

    std::size_t m_capacity;
    std::deque<Chunk> m_chunks;
    std::size_t m_frontOffset = 0; // bytes of the front chunk already read
    std::size_t m_queued = 0;
    std::size_t m_peak = 0;
    std::uint64_t m_bytesRead = 0;
    // Buffers of chunks already read, reused so that a long body does not
    // touch fresh pages for every chunk.
    std::vector<Chunk> m_spares;
    std::size_t m_window = 0; // 0: no limit
    std::uint64_t m_readLimit = 0;
    End m_end = End::Open;
    bool m_abandoned = false;
    std::function<void()> m_readable;
    std::unique_ptr<linux_services::FetchBudget::Share> m_share;
    int m_references = 1;
};

} // namespace platform::linux_flashview
