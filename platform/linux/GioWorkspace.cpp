/*
 * Opens nothing: each request is answered with NO, whatever the URL.
 */
#include "platform/linux/GioWorkspace.h"

namespace platform::linux_desktop {

BOOL GioWorkspace::openURL(const URL&) { return NO; }

} // namespace platform::linux_desktop
