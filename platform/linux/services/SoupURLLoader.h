#pragma once

#include "platform/URLLoading.h"

#include <cstddef>

namespace platform::linux_desktop {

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
};

// file (regular files only), http and https. Web transfers run on a thread
// of their own through libsoup while the caller's main loop keeps turning,
// so the window draws and closes while one runs.
class SoupURLLoader final : public URLLoader {
public:
    explicit SoupURLLoader(FetchLimits limits = {}) : m_limits(limits) { }
    std::optional<Bytes> dataWithContentsOfURL(const URL& url) override;

private:
    FetchLimits m_limits;
};

} // namespace platform::linux_desktop
