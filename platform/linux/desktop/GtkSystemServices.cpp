/*
 * Forwards Gestalt queries with the version fixed at construction, and reduces the UI mode to one
 * yes or no for the main window.
 */
#include "platform/linux/desktop/GtkSystemServices.h"

#include "platform/linux/desktop/GtkApplicationObject.h"

namespace platform::linux_desktop {

OSErr GtkSystemServices::gestalt(OSType selector, std::int32_t* response)
{
    return linux_services::gestaltForVersion(m_version, selector, response);
}

OSStatus GtkSystemServices::setSystemUIMode(SystemUIMode mode, SystemUIOptions)
{
    if (linux_window::GtkMainWindow* window = m_application.mainWindow())
        window->setAllHidden(mode == kUIModeAllHidden);
    // Success also without a main window; the mode is then dropped.
    return 0;
}

} // namespace platform::linux_desktop
