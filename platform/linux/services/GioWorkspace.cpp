#include "platform/linux/services/GioWorkspace.h"

#include "platform/SystemLog.h"

#include <gio/gio.h>

#include <string>
#include <utility>

namespace platform::linux_services {

GioWorkspace::GioWorkspace(std::vector<std::string> notPassedOn) : m_notPassedOn(std::move(notPassedOn)) { }

BOOL GioWorkspace::openURL(const URL& url)
{
    // A file URL would have a local file opened by whatever handles its
    // type, which for scripts, launchers and archives can mean running
    // them; the movie's own files never come from the file system. Text
    // without a scheme names no handler (GIO would read it as a file).
    if (url.isFileURL() || url.scheme().empty())
        return NO;
    GError* error = nullptr;
    // GIO finds the user's handler for the scheme and starts it with the URL
    // as one argument: no shell ever reads the text.
    GAppLaunchContext* context = g_app_launch_context_new();
    for (const std::string& name : m_notPassedOn)
        g_app_launch_context_unsetenv(context, name.c_str());
    gboolean launched = g_app_info_launch_default_for_uri(url.absoluteString().c_str(), context, &error);
    g_object_unref(context);
    if (!launched) {
        // Without this line a press of the movie's web button that shows
        // nothing would leave no trace of why.
        systemLog("cannot start the browser for " + url.absoluteString() + ": "
            + (error ? error->message : "no application for the address"));
    }
    if (error)
        g_error_free(error);
    return launched ? YES : NO;
}

} // namespace platform::linux_services
