#include "platform/linux/desktop/GtkApplicationObject.h"

#include <glib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::linux_desktop {

namespace {

gboolean sendSelector(gpointer data)
{
    static_cast<Selector*>(data)->send();
    return G_SOURCE_REMOVE;
}

void deleteSelector(gpointer data) { delete static_cast<Selector*>(data); }

} // namespace

void GtkApplicationObject::terminate(const void*)
{
    prepareForTermination();
    // The web engine's helper processes end with their socket.
    std::fflush(nullptr);
    std::exit(0);
}

void GtkApplicationObject::performSelectorWithObjectAfterDelay(Selector selector, double delay)
{
    guint milliseconds = delay > 0 ? guint(std::lround(delay * 1000)) : 0;
    g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, sendSelector, new Selector(std::move(selector)), deleteSelector);
}

Window& GtkApplicationObject::makeMainWindow(Rect frame)
{
    m_mainWindow = std::make_unique<GtkMainWindow>(frame);
    m_mainWindow->setCloseHandler([this] { lastWindowClosed(); });
    return *m_mainWindow;
}

void GtkApplicationObject::lastWindowClosed()
{
    if (m_delegate && m_delegate->applicationShouldTerminateAfterLastWindowClosed(*this))
        terminate(this);
}

} // namespace platform::linux_desktop
