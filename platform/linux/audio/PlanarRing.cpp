/*
 * Passes planar float frames from one writing thread to one reading thread through a fixed buffer
 * without locks. Each side advances only its own counter, storing it with release after the copy;
 * the other side's acquire load then sees the finished samples or the freed room.
 */
#include "platform/linux/audio/PlanarRing.h"

#include <algorithm>
#include <cstring>

namespace platform::linux_audio {

PlanarRing::PlanarRing(std::size_t channels, std::size_t capacityFrames)
    : m_channels(channels)
    , m_capacity(capacityFrames)
    , m_samples(channels * capacityFrames)
{
}

std::size_t PlanarRing::write(const float* const* planes, std::size_t frames)
{
    std::uint64_t written = m_written.load(std::memory_order_relaxed);
    std::uint64_t read = m_read.load(std::memory_order_acquire);
    // With capacity 8, written 10 and read 5, the fill is 5 and the room 3. An outdated read
    // counter can only make the room look smaller.
    std::size_t room = m_capacity - std::size_t(written - read);
    std::size_t count = std::min(frames, room);
    if (count < frames)
        m_dropped.fetch_add(frames - count, std::memory_order_relaxed);
    // Returning here also keeps a zero capacity away from the modulo below.
    if (count == 0)
        return 0;
    // With capacity 8, written 6 and count 5, two frames go to the end and three to the front.
    std::size_t start = std::size_t(written % m_capacity);
    std::size_t first = std::min(count, m_capacity - start);
    for (std::size_t c = 0; c < m_channels; ++c) {
        float* plane = m_samples.data() + c * m_capacity;
        std::memcpy(plane + start, planes[c], first * sizeof(float));
        std::memcpy(plane, planes[c] + first, (count - first) * sizeof(float));
    }
    m_written.store(written + count, std::memory_order_release);
    return count;
}

std::size_t PlanarRing::read(float* const* planes, std::size_t maxFrames)
{
    std::uint64_t read = m_read.load(std::memory_order_relaxed);
    std::uint64_t written = m_written.load(std::memory_order_acquire);
    std::size_t count = std::min(maxFrames, std::size_t(written - read));
    if (count == 0)
        return 0;
    std::size_t start = std::size_t(read % m_capacity);
    std::size_t first = std::min(count, m_capacity - start);
    for (std::size_t c = 0; c < m_channels; ++c) {
        const float* plane = m_samples.data() + c * m_capacity;
        std::memcpy(planes[c], plane + start, first * sizeof(float));
        std::memcpy(planes[c] + first, plane, (count - first) * sizeof(float));
    }
    m_read.store(read + count, std::memory_order_release);
    return count;
}

std::size_t PlanarRing::available() const
{
    return std::size_t(m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire));
}

} // namespace platform::linux_audio
