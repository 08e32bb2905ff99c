#pragma once
// A single-producer single-consumer ring of planar float audio. The producer
// (the capture thread) never allocates, locks or waits: when the ring is full
// the frames that do not fit are dropped and counted. The consumer (the
// writer thread) takes what is there.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::linux_audio {

class PlanarRing {
public:
    PlanarRing(std::size_t channels, std::size_t capacityFrames);

    std::size_t channels() const { return m_channels; }
    std::size_t capacity() const { return m_capacity; }

    // Producer side. Copies up to FRAMES frames, one pointer per channel;
    // returns how many fitted.
    std::size_t write(const float* const* planes, std::size_t frames);
    // Consumer side. Copies up to MAXFRAMES frames into PLANES; returns how many.
    std::size_t read(float* const* planes, std::size_t maxFrames);

    std::size_t available() const;
    std::uint64_t droppedFrames() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    std::size_t m_channels;
    std::size_t m_capacity;
    std::vector<float> m_samples; // channel c occupies [c * capacity, (c + 1) * capacity)
    // Frame counters that only grow; their difference is the fill.
    alignas(64) std::atomic<std::uint64_t> m_written {0};
    alignas(64) std::atomic<std::uint64_t> m_read {0};
    alignas(64) std::atomic<std::uint64_t> m_dropped {0};
};

} // namespace platform::linux_audio
