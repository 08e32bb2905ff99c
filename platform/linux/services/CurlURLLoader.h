#pragma once

#include "platform/URLLoading.h"

namespace platform::linux_desktop {

// file, http and https through libcurl.
class CurlURLLoader final : public URLLoader {
public:
    std::optional<Bytes> dataWithContentsOfURL(const URL& url) override;
};

} // namespace platform::linux_desktop
