#include "platform/linux/desktop/SoundConnectionName.h"

#include <glib.h>

#include <string>

namespace platform::linux_desktop {

bool nameSoundConnections()
{
    // Quoted: the name holds a blank, and libpulse splits the list at blanks.
    const std::string properties
        = std::string("application.name='") + GG_APP_NAME + "' application.icon_name='" + GG_APP_ID + "'";
    const bool set = !g_getenv(kSoundPropertiesVariable);
    if (set)
        g_setenv(kSoundPropertiesVariable, properties.c_str(), TRUE);
    // The web processes take the application's name from this process, and
    // GStreamer's sink names each stream by it, above the connection's name.
    if (!g_get_application_name() || g_strcmp0(g_get_application_name(), g_get_prgname()) == 0)
        g_set_application_name(GG_APP_NAME);
    return set;
}

} // namespace platform::linux_desktop
