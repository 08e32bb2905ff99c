#include "platform/linux/services/FetchBudget.h"

namespace platform::linux_desktop {

bool FetchBudget::take(std::size_t bytes)
{
    std::size_t held = m_held.load(std::memory_order_acquire);
    do {
        if (bytes > m_total - held)
            return false;
    } while (!m_held.compare_exchange_weak(held, held + bytes, std::memory_order_acq_rel));
    return true;
}

} // namespace platform::linux_desktop
