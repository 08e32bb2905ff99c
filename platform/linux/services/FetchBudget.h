#pragma once
// The bytes that the UI process holds for responses at once: the web fetches'
// bodies (counted as they arrive, after any content decoding), the queues of
// the streams the page reads and the blocks read from local files. Each
// fetch has its own limit, and this one bounds them all together, so that
// loads at once (or bodies that unpack to far more than came over the wire)
// cannot take the process's memory.
//
// The total is served first come, first served: each holder has a share,
// ranked by when it was opened, and a share that needs more than is left
// makes the youngest shares that give way (fetches still under way) give
// back what they hold, so that in a race of big fetches the first ones
// arrive and the newest fail, instead of each failing once the total is
// spent and none arriving.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace platform::linux_services {

class FetchBudget {
public:
    // What the UI process holds for all its responses at once.
    static constexpr std::size_t kUITotal = std::size_t(256) << 20;

    class Share;

    explicit FetchBudget(std::size_t total) : m_total(total) { }
    FetchBudget(const FetchBudget&) = delete;
    FetchBudget& operator=(const FetchBudget&) = delete;

    std::size_t held() const;

private:
    bool take(Share& share, std::size_t bytes);
    void give(Share& share, std::size_t bytes);
    // The youngest share after SHARE that gives way and still holds bytes.
    Share* youngestToGiveWay(const Share& share) const;
    // Whether a share after SHARE has given way and not yet given back.
    bool isGivingBack(const Share& share) const;

    const std::size_t m_total;
    mutable std::mutex m_mutex;
    std::condition_variable m_givenBack;
    std::size_t m_held = 0;
    // Oldest first.
    std::list<Share*> m_shares;
};

// One holder's part of the total, ranked by when it was opened; what it
// still holds goes back when it goes.
class FetchBudget::Share {
public:
    // GIVE_WAY, when set, makes the share give way to older shares: it is
    // called once (with the budget's lock held, so it may only signal: cancel
    // a transfer, say) when an older share needs what this one holds; the
    // holder then fails and gives back as it lets go. A share without one
    // keeps what it takes.
    explicit Share(std::shared_ptr<FetchBudget> budget, std::function<void()> giveWay = {});
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Counts BYTES more as held; false, counting nothing, when the total
    // cannot make room (older shares hold it), or once this share has given
    // way. May wait for younger shares that are giving back.
    bool take(std::size_t bytes) { return m_budget->take(*this, bytes); }
    void give(std::size_t bytes) { m_budget->give(*this, bytes); }
    void giveAll() { give(held()); }
    // From now on the share keeps what it holds (a body that is whole);
    // false when it has already given way.
    bool keep();
    bool hasGivenWay() const;
    std::size_t held() const;

private:
    friend class FetchBudget;

    std::shared_ptr<FetchBudget> m_budget;
    std::function<void()> m_giveWay;
    std::size_t m_held = 0;
    bool m_gaveWay = false;
};

// The one total of the UI process, kUITotal, which its URL loader and its
// Flash view's streams share.
std::shared_ptr<FetchBudget> uiResponseBudget();

} // namespace platform::linux_services
