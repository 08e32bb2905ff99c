#include "platform/linux/services/GioWorkspace.h"

#include "platform/Notices.h"
#include "platform/SystemLog.h"

#include <gio/gio.h>

#include <algorithm>
#include <string>
#include <utility>

namespace platform::linux_services {

// An opener still running, and what to say if it fails.
struct GioWorkspace::Opener {
    GioWorkspace* workspace;
    std::string address;
    std::string gioFailure;
    guint watch = 0;
};

GioWorkspace::GioWorkspace(std::vector<std::string> notPassedOn, std::string opener)
    : m_notPassedOn(std::move(notPassedOn))
    , m_opener(std::move(opener))
{
}

GioWorkspace::~GioWorkspace()
{
    // The openers run on without us; nobody is left to hear of their end.
    for (Opener* opener : m_openers) {
        g_source_remove(opener->watch);
        delete opener;
    }
}

BOOL GioWorkspace::openURL(const URL& url)
{
    // A file URL would have a local file opened by whatever handles its
    // type, which for scripts, launchers and archives can mean running
    // them; the movie's own files never come from the file system. Text
    // without a scheme names no handler (GIO would read it as a file).
    // Neither is a failure to tell the parent of: nothing was meant to open.
    if (url.isFileURL() || url.scheme().empty())
        return NO;
    const std::string& address = url.absoluteString();
    std::string gioFailure;
    if (launchWithGio(address, gioFailure))
        return YES;
    return startOpener(address, gioFailure) ? YES : NO;
}

bool GioWorkspace::launchWithGio(const std::string& address, std::string& whyNot) const
{
    GError* error = nullptr;
    // GIO finds the user's handler for the scheme and starts it with the URL
    // as one argument: no shell ever reads the text.
    GAppLaunchContext* context = g_app_launch_context_new();
    for (const std::string& name : m_notPassedOn)
        g_app_launch_context_unsetenv(context, name.c_str());
    const gboolean launched = g_app_info_launch_default_for_uri(address.c_str(), context, &error);
    g_object_unref(context);
    if (!launched)
        whyNot = error ? error->message : "no application for the address";
    if (error)
        g_error_free(error);
    return launched;
}

bool GioWorkspace::startOpener(const std::string& address, const std::string& gioFailure)
{
    // The URL is one argument of the opener's: no shell reads it here, and
    // xdg-open quotes it wherever it passes it on.
    gchar* argv[] = {const_cast<gchar*>(m_opener.c_str()), const_cast<gchar*>(address.c_str()), nullptr};
    gchar** environment = g_get_environ();
    for (const std::string& name : m_notPassedOn)
        environment = g_environ_unsetenv(environment, name.c_str());
    GPid pid = 0;
    GError* error = nullptr;
    const gboolean started = g_spawn_async(nullptr, argv, environment,
        GSpawnFlags(G_SPAWN_SEARCH_PATH_FROM_ENVP | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL), nullptr,
        nullptr, &pid, &error);
    g_strfreev(environment);
    if (!started) {
        cannotOpen(address, gioFailure + "; " + m_opener + ": " + (error ? error->message : "not started"));
        if (error)
            g_error_free(error);
        return false;
    }
    auto* opener = new Opener {this, address, gioFailure};
    opener->watch = g_child_watch_add(pid, onOpenerExited, opener);
    m_openers.push_back(opener);
    return true;
}

void GioWorkspace::onOpenerExited(GPid pid, gint status, gpointer opener)
{
    g_spawn_close_pid(pid);
    auto* exited = static_cast<Opener*>(opener);
    exited->workspace->openerExited(exited, status);
}

void GioWorkspace::openerExited(Opener* opener, gint status)
{
    m_openers.erase(std::find(m_openers.begin(), m_openers.end(), opener));
    // xdg-open waits for a browser it starts itself and answers with its
    // status; it fails (3: no tool, 4: the action failed) when it found none.
    if (!g_spawn_check_wait_status(status, nullptr))
        cannotOpen(opener->address, opener->gioFailure + "; " + m_opener + " found no browser");
    delete opener;
}

void GioWorkspace::cannotOpen(const std::string& address, const std::string& why)
{
    // Without this line a press of the movie's web button that shows
    // nothing would leave no trace of why; without the notice the parent
    // would see nothing at all.
    systemLog("cannot start the browser for " + address + ": " + why);
    Notices::sharedNotices().show(Notice::webPageCannotOpen);
}

} // namespace platform::linux_services
