#pragma once
// The bytes that all web fetches hold at once, counted as they arrive (after
// any content decoding): each fetch has its own limit, and this one bounds
// them together, so that several fetches at once (or bodies that unpack to
// far more than came over the wire) cannot take the process's memory.

#include <atomic>
#include <cstddef>

namespace platform::linux_desktop {

class FetchBudget {
public:
    explicit FetchBudget(std::size_t total) : m_total(total) { }
    FetchBudget(const FetchBudget&) = delete;
    FetchBudget& operator=(const FetchBudget&) = delete;

    // Counts BYTES more as held; false, counting nothing, when that would
    // pass the total.
    bool take(std::size_t bytes);
    void give(std::size_t bytes) { m_held.fetch_sub(bytes, std::memory_order_acq_rel); }
    std::size_t held() const { return m_held.load(std::memory_order_acquire); }

private:
    const std::size_t m_total;
    std::atomic<std::size_t> m_held {0};
};

} // namespace platform::linux_desktop
