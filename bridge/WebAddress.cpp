/*
 * Turns a value from the movie into a URL and hands it to the workspace only if one forms.
 */
#include "bridge/WebAddress.h"

#include "platform/URL.h"
#include "platform/Workspace.h"

namespace bridge {

void openWebAddress(const platform::Value& address)
{
    if (auto url = platform::URL::URLWithString(address.description()))
        platform::Workspace::sharedWorkspace().openURL(*url);
}

} // namespace bridge
