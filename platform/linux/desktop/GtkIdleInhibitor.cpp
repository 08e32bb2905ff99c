/*
 * Holds GTK's idle inhibition while a window is in use and input or sound is recent enough. Window
 * signals lead straight to update(), which compares what is wanted with the cookie held. Input
 * signals lead to noteActivity(), which outside idleness only stores a time. A one-shot timer
 * checks that time against the limit and either rearms for the remainder or sets m_idle, after
 * which only activity brings the inhibition back; regaining the focus alone does not.
 */
#include "platform/linux/desktop/GtkIdleInhibitor.h"

#include <algorithm>

namespace platform::linux_desktop {

namespace {

constexpr const char* kReason = "A lesson is running";

} // namespace

GtkIdleInhibitor::GtkIdleInhibitor(GtkApplication* application, GtkWindow* window, std::function<bool()> soundPlaying,
    std::chrono::milliseconds idleLimit)
    : m_application(application)
    , m_window(window)
    , m_soundPlaying(std::move(soundPlaying))
    , m_idleLimit(gint64(std::chrono::duration_cast<std::chrono::microseconds>(idleLimit).count()))
    , m_lastActivity(g_get_monotonic_time())
{
    g_signal_connect(m_window, "notify::is-active", G_CALLBACK(onActiveChanged), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(onWindowState), this);
    g_signal_connect(m_window, "map-event", G_CALLBACK(onMapChanged), this);
    g_signal_connect(m_window, "unmap-event", G_CALLBACK(onMapChanged), this);
    // Keys come to the window first; the pointer's events go to the web view
    // inside it, so they are seen in the capture phase, before it.
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(onInput), this);
    g_signal_connect(m_window, "scroll-event", G_CALLBACK(onInput), this);
    m_motion = gtk_event_controller_motion_new(GTK_WIDGET(m_window));
    gtk_event_controller_set_propagation_phase(m_motion, GTK_PHASE_CAPTURE);
    g_signal_connect(m_motion, "motion", G_CALLBACK(onMotion), this);
    m_press = gtk_gesture_multi_press_new(GTK_WIDGET(m_window));
    // Button 0 takes presses of any button; the gesture's default is the primary one only.
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(m_press), 0);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(m_press), GTK_PHASE_CAPTURE);
    g_signal_connect(m_press, "pressed", G_CALLBACK(onPressed), this);
    armIdleTimer(m_idleLimit);
    // The signals tell of changes only, so a window already in use is picked up here.
    update();
}

GtkIdleInhibitor::~GtkIdleInhibitor()
{
    if (m_timer)
        g_source_remove(m_timer);
    // The window must still be alive here. The two controllers are references of this object's
    // own.
    g_signal_handlers_disconnect_by_data(m_window, this);
    g_object_unref(m_motion);
    g_object_unref(m_press);
    if (m_cookie)
        gtk_application_uninhibit(m_application, m_cookie);
}

void GtkIdleInhibitor::noteActivity()
{
    m_lastActivity = g_get_monotonic_time();
    if (m_idle) {
        m_idle = false;
        // No timer runs while idle: onIdleTimer() set m_idle without rearming.
        armIdleTimer(m_idleLimit);
        update();
    }
}

bool GtkIdleInhibitor::windowInUse() const
{
    GtkWidget* widget = GTK_WIDGET(m_window);
    GdkWindow* window = gtk_widget_get_window(widget);
    // Before the window is realized there is no GdkWindow to ask; it is not mapped then either, so
    // the result is false.
    const bool minimised = window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
    return gtk_widget_get_mapped(widget) && !minimised && gtk_window_is_active(m_window);
}

void GtkIdleInhibitor::update()
{
    const bool wanted = windowInUse() && !m_idle;
    if (wanted && !m_cookie) {
        // A cookie of 0 also means that GTK could not inhibit, so the next update() tries again.
        m_cookie = gtk_application_inhibit(m_application, m_window, GTK_APPLICATION_INHIBIT_IDLE, kReason);
    } else if (!wanted && m_cookie) {
        gtk_application_uninhibit(m_application, m_cookie);
        m_cookie = 0;
    }
}

void GtkIdleInhibitor::armIdleTimer(gint64 delayMicroseconds)
{
    if (m_timer)
        g_source_remove(m_timer);
    // Fractions are dropped: 2500 microseconds give 2 ms, and onIdleTimer() rearms for what is
    // left. A rest of 400 would give 0, hence the floor of 1 ms.
    m_timer = g_timeout_add(guint(std::max<gint64>(delayMicroseconds / 1000, 1)), onIdleTimer, this);
}

gboolean GtkIdleInhibitor::onIdleTimer(gpointer data)
{
    auto* self = static_cast<GtkIdleInhibitor*>(data);
    // This source ends on return, so its id is forgotten before armIdleTimer() or the destructor
    // could remove it again.
    self->m_timer = 0;
    if (self->m_soundPlaying && self->m_soundPlaying())
        self->m_lastActivity = g_get_monotonic_time();
    // Activity only moves the time on; the timer looks at it when it fires,
    // so a moving pointer costs no timer of its own.
    const gint64 idleFor = g_get_monotonic_time() - self->m_lastActivity;
    // With a limit of 10 minutes and the last key at minute 4, the timer fires at 10, finds 6 idle
    // minutes and rearms for 4, to fire at 14.
    if (idleFor < self->m_idleLimit) {
        self->armIdleTimer(self->m_idleLimit - idleFor);
    } else {
        self->m_idle = true;
        self->update();
    }
    return G_SOURCE_REMOVE;
}

void GtkIdleInhibitor::onActiveChanged(GObject*, GParamSpec*, gpointer self)
{
    static_cast<GtkIdleInhibitor*>(self)->update();
}

gboolean GtkIdleInhibitor::onWindowState(GtkWidget*, GdkEventWindowState*, gpointer self)
{
    static_cast<GtkIdleInhibitor*>(self)->update();
    return FALSE;
}

gboolean GtkIdleInhibitor::onMapChanged(GtkWidget*, GdkEvent*, gpointer self)
{
    static_cast<GtkIdleInhibitor*>(self)->update();
    return FALSE;
}

gboolean GtkIdleInhibitor::onInput(GtkWidget*, GdkEvent*, gpointer self)
{
    static_cast<GtkIdleInhibitor*>(self)->noteActivity();
    // FALSE lets the event travel on; TRUE would keep keys from the course.
    return FALSE;
}

void GtkIdleInhibitor::onMotion(GtkEventControllerMotion*, double, double, gpointer self)
{
    static_cast<GtkIdleInhibitor*>(self)->noteActivity();
}

void GtkIdleInhibitor::onPressed(GtkGestureMultiPress*, int, double, double, gpointer self)
{
    static_cast<GtkIdleInhibitor*>(self)->noteActivity();
}

} // namespace platform::linux_desktop
