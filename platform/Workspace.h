#pragma once
// Opening a URL in the user's default application for its scheme.

#include "platform/Types.h"
#include "platform/URL.h"

namespace platform {

class Workspace {
public:
    static Workspace& sharedWorkspace();

    virtual ~Workspace() = default;
    // Never through a shell: nothing in the URL can change what runs.
    virtual BOOL openURL(const URL& url) = 0;
};

} // namespace platform
