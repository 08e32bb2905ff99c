#pragma once

#include "platform/Workspace.h"

namespace platform::linux_desktop {

// The user's default handler for a URL's scheme, launched by GIO without a
// shell. A handler that cannot be started is named in the log.
class GioWorkspace final : public Workspace {
public:
    BOOL openURL(const URL& url) override;
};

} // namespace platform::linux_desktop
