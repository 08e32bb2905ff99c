#pragma once
// Gestalt and the system UI mode on the GTK desktop.

#include "platform/SystemServices.h"
#include "platform/linux/services/SystemVersion.h"

namespace platform::linux_desktop {

class GtkApplicationObject;

class GtkSystemServices final : public SystemServices {
public:
    GtkSystemServices(GtkApplicationObject& application, linux_services::SystemVersion version)
        : m_application(application)
        , m_version(version)
    {
    }
    OSErr gestalt(OSType selector, std::int32_t* response) override;
    // kUIModeAllHidden: the main window turns into the emulated full
    // screen's undecorated window above the others; kUIModeNormal puts it
    // back. Other modes are taken as normal. Options are not used.
    OSStatus setSystemUIMode(SystemUIMode mode, SystemUIOptions options) override;

private:
    GtkApplicationObject& m_application;
    linux_services::SystemVersion m_version;
};

} // namespace platform::linux_desktop
