#pragma once

#include "platform/Workspace.h"

#include <string>
#include <vector>

namespace platform::linux_services {

// The user's default handler for a URL's scheme, launched by GIO without a
// shell. A handler that cannot be started is named in the log.
class GioWorkspace final : public Workspace {
public:
    // NOT_PASSED_ON: variables this process set for its own children (the
    // web engine's), which a browser it starts must not inherit: the sound
    // server would name the browser's sound after the course.
    explicit GioWorkspace(std::vector<std::string> notPassedOn = {});

    BOOL openURL(const URL& url) override;

private:
    std::vector<std::string> m_notPassedOn;
};

} // namespace platform::linux_services
