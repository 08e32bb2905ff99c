#include "platform/linux/desktop/GtkApplicationObject.h"

#include <glib.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::linux_desktop {

namespace {

// The keys of the application menu's Quit.
const char* const kQuitAccelerators[] = {"<Control>q", nullptr};

gboolean sendSelector(gpointer data)
{
    static_cast<Selector*>(data)->send();
    return G_SOURCE_REMOVE;
}

void deleteSelector(gpointer data) { delete static_cast<Selector*>(data); }

// Whether a web view inside WIDGET plays sound: the movie's sound is the web
// engine's, played in its own process.
bool playsSound(GtkWidget* widget)
{
    if (WEBKIT_IS_WEB_VIEW(widget))
        return webkit_web_view_is_playing_audio(WEBKIT_WEB_VIEW(widget)) != FALSE;
    if (!GTK_IS_CONTAINER(widget))
        return false;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    bool playing = false;
    for (GList* child = children; child && !playing; child = child->next)
        playing = playsSound(GTK_WIDGET(child->data));
    g_list_free(children);
    return playing;
}

} // namespace

GtkApplicationObject::GtkApplicationObject(const char* applicationId, std::function<void()> launch)
    : m_gtkApplication(gtk_application_new(applicationId, G_APPLICATION_DEFAULT_FLAGS))
    , m_launch(std::move(launch))
{
    g_signal_connect(m_gtkApplication, "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(m_gtkApplication, "activate", G_CALLBACK(onActivate), this);
}

GtkApplicationObject::~GtkApplicationObject()
{
    g_signal_handlers_disconnect_by_data(m_gtkApplication, this);
    m_idleInhibitor.reset();
    m_mainWindow.reset();
    g_object_unref(m_gtkApplication);
}

int GtkApplicationObject::run()
{
    const int status = g_application_run(G_APPLICATION(m_gtkApplication), 0, nullptr);
    return m_anotherInstanceRuns ? kAnotherInstanceRuns : status;
}

void GtkApplicationObject::terminate(const void*)
{
    // The web engine's helper processes end with their socket, and the
    // session bus frees the application's name with the process.
    endApplication(0);
}

void GtkApplicationObject::performSelectorWithObjectAfterDelay(Selector selector, double delay)
{
    guint milliseconds = delay > 0 ? guint(std::lround(delay * 1000)) : 0;
    g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, sendSelector, new Selector(std::move(selector)),
        deleteSelector);
}

Window& GtkApplicationObject::makeMainWindow(Rect frame)
{
    m_idleInhibitor.reset();
    m_mainWindow = std::make_unique<linux_window::GtkMainWindow>(frame);
    m_mainWindow->setCloseHandler([this] { lastWindowClosed(); });
    // The application's keys (Quit) work in its windows only.
    gtk_application_add_window(m_gtkApplication, m_mainWindow->gtkWindow());
    GtkWidget* window = GTK_WIDGET(m_mainWindow->gtkWindow());
    m_idleInhibitor = std::make_unique<GtkIdleInhibitor>(m_gtkApplication, m_mainWindow->gtkWindow(),
        [window] { return playsSound(window); });
    return *m_mainWindow;
}

void GtkApplicationObject::lastWindowClosed()
{
    if (m_delegate && m_delegate->applicationShouldTerminateAfterLastWindowClosed(*this))
        terminate(this);
}

void GtkApplicationObject::onStartup(GApplication* application, gpointer data)
{
    auto* self = static_cast<GtkApplicationObject*>(data);
    // Startup comes in the primary instance only, before anything of the
    // course runs: a launch the bus handed over never gets here.
    auto lock = InstanceLock::acquire(InstanceLock::userFolder(), g_application_get_application_id(application));
    if (!lock) {
        std::fprintf(stderr, "Rhyme Rockets is already running (%s); this launch ends.\n",
            lock.failure().reason.c_str());
        self->m_anotherInstanceRuns = true;
        return;
    }
    self->m_instanceLock.emplace(std::move(*lock));
    GSimpleAction* quit = g_simple_action_new("quit", nullptr);
    g_signal_connect(quit, "activate", G_CALLBACK(onQuit), self);
    g_action_map_add_action(G_ACTION_MAP(self->m_gtkApplication), G_ACTION(quit));
    g_object_unref(quit);
    gtk_application_set_accels_for_action(self->m_gtkApplication, "app.quit", kQuitAccelerators);
}

void GtkApplicationObject::onActivate(GApplication*, gpointer data)
{
    auto* self = static_cast<GtkApplicationObject*>(data);
    // Not held: the main loop ends after this signal.
    if (self->m_anotherInstanceRuns)
        return;
    if (self->m_launched) {
        // A later launch of the application, forwarded here.
        if (self->m_mainWindow)
            gtk_window_present(self->m_mainWindow->gtkWindow());
        return;
    }
    self->m_launched = true;
    // The application ends by terminate: only, never because it has no
    // window left (the delegate may keep it running with none).
    g_application_hold(G_APPLICATION(self->m_gtkApplication));
    self->m_launch();
}

void GtkApplicationObject::onQuit(GSimpleAction*, GVariant*, gpointer data)
{
    static_cast<GtkApplicationObject*>(data)->terminate(nullptr);
}

} // namespace platform::linux_desktop
