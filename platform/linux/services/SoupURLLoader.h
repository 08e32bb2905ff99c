#pragma once

#include "platform/URLLoading.h"
#include "platform/linux/services/FetchBudget.h"

#include <cstddef>
#include <memory>

namespace platform::linux_services {

// Bounds on one fetch. A fetch is asked for on the main thread, so a server
// that never answers, stalls mid-body, drips or sends without end gives up
// instead of holding the movie for long.
struct FetchLimits {
    // Without a byte going either way while connecting or transferring.
    unsigned stallSeconds = 10;
    // From the request to the last byte, redirects included.
    unsigned totalSeconds = 60;
    unsigned maxRedirects = 5;
    std::size_t maxContentLength = std::size_t(256) << 20;
    // The bytes that all the loader's loads hold at once (for a loader with
    // a budget of its own): one fetch may reach its own limit alone, several
    // share this, the first ones first. A fetch that would pass it fails, as
    // one past its own limit does.
    std::size_t totalContentLength = FetchBudget::kUITotal;
};

// file (regular files only), http and https. Web transfers run on a thread
// of their own through libsoup while the caller's main loop keeps turning,
// so the window draws and closes while one runs.
class SoupURLLoader final : public URLLoader {
public:
    // BUDGET is the total shared with the other holders of responses (the
    // process's, uiResponseBudget()); none: one of the limits' own.
    explicit SoupURLLoader(FetchLimits limits = {}, std::shared_ptr<FetchBudget> budget = nullptr);
    std::optional<Bytes> dataWithContentsOfURL(const URL& url) override;
    // A file is read a block at a time as the stream takes it; a web body,
    // once whole, goes a block at a time too, each counted until passed on.
    bool streamContentsOfURL(const URL& url, PluginStream& stream) override;
    // The bytes that the loads under way (and all others of the budget) hold now.
    std::size_t heldContentBytes() const;

private:
    FetchLimits m_limits;
    // Shared with the transfers, which may outlive a wait that gave up.
    std::shared_ptr<FetchBudget> m_budget;
};

} // namespace platform::linux_services
