#include "platform/linux/flashview/ChunkQueue.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace platform::linux_flashview {

namespace {

// Enough for a producer that keeps up with its reader (a chunk read, a chunk
// pushed) to touch no fresh pages; a stream whose producer waits (a load
// outside that waits for another) keeps no more than these.
constexpr std::size_t kMostSpares = 2;

} // namespace

ChunkQueue::ChunkQueue(std::size_t capacity, std::shared_ptr<linux_services::FetchBudget> budget)
    : m_capacity(capacity)
    , m_share(budget ? std::make_unique<linux_services::FetchBudget::Share>(std::move(budget)) : nullptr)
{
}

std::optional<ChunkQueue::Chunk> ChunkQueue::Chunk::map()
{
    void* data = ::mmap(nullptr, kChunkLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return std::nullopt;
    return Chunk(static_cast<std::uint8_t*>(data));
}

ChunkQueue::Chunk::Chunk(Chunk&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

ChunkQueue::Chunk& ChunkQueue::Chunk::operator=(Chunk&& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return *this;
}

ChunkQueue::Chunk::~Chunk()
{
    if (m_data)
        ::munmap(m_data, kChunkLength);
}

std::size_t ChunkQueue::Chunk::append(std::span<const std::uint8_t> data)
{
    const std::size_t length = std::min(data.size(), kChunkLength - m_size);
    std::memcpy(m_data + m_size, data.data(), length);
    m_size += length;
    return length;
}

std::optional<ChunkQueue::Chunk> ChunkQueue::newChunk()
{
    if (!m_spares.empty()) {
        Chunk chunk = std::move(m_spares.back());
        m_spares.pop_back();
        return chunk;
    }
    if (m_share && !m_share->take(kChunkLength))
        return std::nullopt;
    std::optional<Chunk> chunk = Chunk::map();
    if (!chunk)
        letGoOf(1);
    return chunk;
}

void ChunkQueue::letGoOf(std::size_t buffers)
{
    if (m_share)
        m_share->give(buffers * kChunkLength);
}

bool ChunkQueue::push(std::span<const std::uint8_t> data)
{
    if (m_abandoned || m_end != End::Open || data.empty())
        return true;
    while (!data.empty()) {
        // Small blocks fill one chunk rather than a buffer each.
        if (m_chunks.empty() || m_chunks.back().size() == kChunkLength) {
            std::optional<Chunk> chunk = newChunk();
            if (!chunk) {
                fail();
                return false;
            }
            m_chunks.push_back(std::move(*chunk));
        }
        const std::size_t length = m_chunks.back().append(data);
        m_queued += length;
        data = data.subspan(length);
    }
    m_peak = std::max(m_peak, m_queued);
    notifyReader();
    return true;
}

void ChunkQueue::complete()
{
    if (m_end != End::Open)
        return;
    m_end = End::Complete;
    notifyReader();
}

void ChunkQueue::fail()
{
    if (m_end != End::Open)
        return;
    m_end = End::Failed;
    notifyReader();
}

void ChunkQueue::limitReadingAhead(std::size_t window)
{
    m_window = window;
    // Counted from the bytes read so far: a window of 100 set after 40 bytes lets reading go up to
    // 140.
    m_readLimit = m_bytesRead + window;
}

void ChunkQueue::stopLimitingReading()
{
    if (!m_window)
        return;
    m_window = 0;
    notifyReader();
}

void ChunkQueue::consumerReceived(std::uint64_t bytes)
{
    // The consumer cannot have received more than was read: a report past
    // that (a page that miscounts, or a script posting reports of its own)
    // counts as what was read, so the reader never runs more than the window
    // ahead of its own count.
    bytes = std::min(bytes, m_bytesRead);
    if (!m_window || bytes + m_window <= m_readLimit)
        return;
    m_readLimit = bytes + m_window;
    notifyReader();
}

std::size_t ChunkQueue::read(std::uint8_t* into, std::size_t length)
{
    if (m_window)
        length = std::size_t(std::min<std::uint64_t>(length, m_readLimit - std::min(m_readLimit, m_bytesRead)));
    std::size_t copied = 0;
    while (copied < length && !m_chunks.empty()) {
        Chunk& front = m_chunks.front();
        const std::size_t take = std::min(length - copied, front.size() - m_frontOffset);
        std::memcpy(into + copied, front.data() + m_frontOffset, take);
        copied += take;
        m_frontOffset += take;
        if (m_frontOffset == front.size()) {
            if (m_spares.size() < kMostSpares) {
                front.clear();
                m_spares.push_back(std::move(front));
            } else {
                letGoOf(1);
            }
            m_chunks.pop_front();
            m_frontOffset = 0;
        }
    }
    m_queued -= copied;
    m_bytesRead += copied;
    return copied;
}

void ChunkQueue::abandon()
{
    m_abandoned = true;
    letGoOf(m_chunks.size() + m_spares.size());
    m_chunks.clear();
    m_spares.clear();
    m_frontOffset = 0;
    m_queued = 0;
}

void ChunkQueue::notifyReader()
{
    // A copy: the reader may drop its handler while it runs (a reader that
    // has seen the end lets the stream go).
    if (auto handler = m_readable)
        handler();
}

} // namespace platform::linux_flashview
