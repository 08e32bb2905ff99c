/*
 * Passes addresses to the browser, past one question at a time if gated.
 */
#include "platform/linux/desktop/GatedWorkspace.h"

namespace platform::linux_desktop {

BOOL GatedWorkspace::openURL(const URL& url)
{
    if (!m_gateEnabled())
        return m_browser.openURL(url);
    if (m_asking)
        return NO;
    // Set first, so an answer given inside ask() still clears it.
    m_asking = true;
    m_asker.ask([this, url](bool passed) {
        m_asking = false;
        if (passed)
            m_browser.openURL(url);
    });
    return YES;
}

} // namespace platform::linux_desktop
