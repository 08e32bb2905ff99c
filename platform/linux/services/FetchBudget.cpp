#include "platform/linux/services/FetchBudget.h"

#include <algorithm>

namespace platform::linux_services {

std::size_t FetchBudget::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

FetchBudget::Share* FetchBudget::youngestToGiveWay(const Share& share) const
{
    for (auto it = m_shares.rbegin(); it != m_shares.rend() && *it != &share; ++it)
        if ((*it)->m_giveWay && !(*it)->m_gaveWay && (*it)->m_held > 0)
            return *it;
    return nullptr;
}

bool FetchBudget::isGivingBack(const Share& share) const
{
    for (auto it = m_shares.rbegin(); it != m_shares.rend() && *it != &share; ++it)
        if ((*it)->m_gaveWay && (*it)->m_held > 0)
            return true;
    return false;
}

bool FetchBudget::take(Share& share, std::size_t bytes)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (share.m_gaveWay)
            return false;
        if (bytes <= m_total - m_held) {
            m_held += bytes;
            share.m_held += bytes;
            return true;
        }
        // What the shares that gave way give back may be room enough.
        if (isGivingBack(share)) {
            m_givenBack.wait(lock);
            continue;
        }
        Share* younger = youngestToGiveWay(share);
        if (!younger)
            return false;
        younger->m_gaveWay = true;
        younger->m_giveWay();
        // A younger share waiting for room itself learns it has given way.
        m_givenBack.notify_all();
    }
}

void FetchBudget::give(Share& share, std::size_t bytes)
{
    {
        std::lock_guard lock(m_mutex);
        bytes = std::min(bytes, share.m_held);
        share.m_held -= bytes;
        m_held -= bytes;
    }
    m_givenBack.notify_all();
}

FetchBudget::Share::Share(std::shared_ptr<FetchBudget> budget, std::function<void()> giveWay)
    : m_budget(std::move(budget))
    , m_giveWay(std::move(giveWay))
{
    std::lock_guard lock(m_budget->m_mutex);
    m_budget->m_shares.push_back(this);
}

FetchBudget::Share::~Share()
{
    {
        std::lock_guard lock(m_budget->m_mutex);
        m_budget->m_held -= m_held;
        m_budget->m_shares.remove(this);
    }
    m_budget->m_givenBack.notify_all();
}

bool FetchBudget::Share::keep()
{
    std::lock_guard lock(m_budget->m_mutex);
    if (m_gaveWay)
        return false;
    m_giveWay = nullptr;
    return true;
}

bool FetchBudget::Share::hasGivenWay() const
{
    std::lock_guard lock(m_budget->m_mutex);
    return m_gaveWay;
}

std::size_t FetchBudget::Share::held() const
{
    std::lock_guard lock(m_budget->m_mutex);
    return m_held;
}

std::shared_ptr<FetchBudget> uiResponseBudget()
{
    static const std::shared_ptr<FetchBudget> budget = std::make_shared<FetchBudget>(FetchBudget::kUITotal);
    return budget;
}

} // namespace platform::linux_services
