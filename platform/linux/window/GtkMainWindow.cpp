/*
 * Joins a GTK top-level window to m_modes, which decides how frames, aspect ratio, full screen and
 * hidden decorations change. The logic's calls and GTK's events both go to m_modes, and the
 * WindowRequests it returns go to perform(), which turns them into GTK calls, a delegate call and
 * notifications. GTK's handlers are static functions that get the window object as their data, so
 * the constructor connects them and the destructor disconnects them before the widget goes.
 */
#include "platform/linux/window/GtkMainWindow.h"

#include "platform/WindowNotifications.h"
#include "platform/linux/window/GdkMainScreen.h"
#include "platform/linux/window/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::linux_window {

namespace {

// Clamped before scaling, so a component outside 0 to 1 still gives a valid channel: 0.5 gives
// 128, 2.0 gives 255.
int channel(float component) { return int(std::lround(std::clamp(component, 0.0f, 1.0f) * 255)); }

} // namespace

// Keeps no state of its own: the flag lives in the window, so a change made before the window is
// realized is kept and applied by onRealize(). The window owns the button, so a pointer to it must
// not be used after the window is gone.
class GtkMainWindow::ZoomButton final : public Button {
public:
    explicit ZoomButton(GtkMainWindow& window) : m_window(window) { }
    void setEnabled(BOOL enabled) override
    {
        m_window.m_zoomEnabled = enabled;
        m_window.applyFunctions();
    }
    BOOL isEnabled() const override { return m_window.m_zoomEnabled ? YES : NO; }

private:
    GtkMainWindow& m_window;
};

GtkMainWindow::GtkMainWindow(Rect frame)
    : m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL))
    , m_zoomButton(std::make_unique<ZoomButton>(*this))
    , m_css(gtk_css_provider_new())
    , m_modes(frame)
{
    // This reference keeps m_window a valid pointer even after GTK has destroyed the widget (see
    // onDestroyedFromOutside), until the destructor gives it up.
    g_object_ref_sink(m_window);
    // With static gravity, positions mean the content's corner and not that of the window
    // manager's frame, so moves here need no allowance for the title bar.
    gtk_window_set_gravity(GTK_WINDOW(m_window), GDK_GRAVITY_STATIC);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_window), GTK_STYLE_PROVIDER(m_css),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The content view lies under the notices' overlay, which fills the window.
    gtk_container_add(GTK_CONTAINER(m_window), m_notices.widget());
    m_contentView.setSizeChangedHandler([this] { contentSizeChanged(); });

    ScreenRect rect = screenRectFromCocoaRect(frame, GdkMainScreen::flipHeight());
    gtk_window_move(GTK_WINDOW(m_window), rect.x, rect.y);
    // GTK takes -1 as "no default size", so an empty or negative size becomes 1.
    gtk_window_set_default_size(GTK_WINDOW(m_window), std::max(rect.width, 1), std::max(rect.height, 1));
    m_contentView.setSize(rect.width, rect.height);

    g_signal_connect(m_window, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(m_window, "destroy-event", G_CALLBACK(onDestroyedFromOutside), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(onWindowState), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(onConfigure), this);
    g_signal_connect(m_window, "realize", G_CALLBACK(onRealize), this);
    g_signal_connect(m_window, "map-event", G_CALLBACK(onMap), this);
}

GtkMainWindow::~GtkMainWindow()
{
    // First of all, since destroying the widget can emit signals whose handlers would use this
    // half-destroyed object.
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    g_object_unref(m_css);
}

void GtkMainWindow::setTitle(const std::string& title) { gtk_window_set_title(GTK_WINDOW(m_window), title.c_str()); }

std::string GtkMainWindow::title() const
{
    const char* title = gtk_window_get_title(GTK_WINDOW(m_window));
    // GTK gives null when no title was set, which a std::string must not be built from.
    return title ? title : "";
}

void GtkMainWindow::setBackgroundColor(Color color)
{
    char css[160];
    std::snprintf(css, sizeof css, "window, layout { background-color: rgba(%d, %d, %d, %.3f); }", channel(color.red),
        channel(color.green), channel(color.blue), double(std::clamp(color.alpha, 0.0f, 1.0f)));
    gtk_css_provider_load_from_data(m_css, css, -1, nullptr);
    // A provider added to one widget's style context does not reach its children, so the content
    // view needs it as well as the window.
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_contentView.widget()), GTK_STYLE_PROVIDER(m_css),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkMainWindow::setCollectionBehavior(std::uint32_t behavior) { m_modes.setCollectionBehavior(behavior); }

void GtkMainWindow::setContentAspectRatio(Size ratio) { perform(m_modes.setContentAspectRatio(ratio)); }

// Replaces the hints as a whole: without an aspect ratio the mask is 0, which lifts a limit set
// earlier.
void GtkMainWindow::applyGeometryHints()
{
    GdkGeometry hints {};
    int mask = 0;
    if (std::optional<double> aspect = m_modes.aspectHint()) {
        // Equal bounds fix the ratio: 4:3 gives 1.333 for both, so the user can resize only along
        // it.
        hints.min_aspect = hints.max_aspect = *aspect;
        mask = GDK_HINT_ASPECT;
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &hints, GdkWindowHints(mask));
}

void GtkMainWindow::applyFunctions()
{
    GdkWindow* window = gtk_widget_get_window(m_window);
    if (!window)
        return; // applied on realize
    // With GDK_FUNC_ALL set, the other bits name the functions taken away.
    gdk_window_set_functions(window, m_zoomEnabled ? GDK_FUNC_ALL : GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
}

void GtkMainWindow::setFrameDisplayAnimate(Rect frame, BOOL, BOOL)
{
    // Animation is the window manager's business; the frame is applied at once.
    perform(m_modes.setFrame(frame, screen(), topDecorationHeight()));
}

ScreenInfo GtkMainWindow::screen() { return {GdkMainScreen::monitorGeometry(), GdkMainScreen::flipHeight()}; }

// Carries out what m_modes asked for; requests that are not set change nothing. The order counts:
// the frame goes first, the delegate hears the full-screen size before the window is asked to
// enter that mode, and the notification goes out last, when the other requests have been passed to
// GTK.
void GtkMainWindow::perform(const WindowRequests& requests)
{
    if (requests.frame) {
        const ScreenRect& rect = *requests.frame;
        gtk_window_move(GTK_WINDOW(m_window), rect.x, rect.y);
        gtk_window_resize(GTK_WINDOW(m_window), rect.width, rect.height);
        // Makes the bounds right at once, before GTK lays the window out. An allocation of just
        // this size is then no change to the content view, so it does not lead to windowDidResize.
        m_contentView.setSize(rect.width, rect.height);
    }
    if (requests.announceFullScreenSize && m_delegate) {
        // The whole monitor, since a full-screen window covers it: 1920 by 1080 pixels are
        // announced as just that size.
        ScreenRect monitor = GdkMainScreen::monitorGeometry();
        m_delegate->windowWillUseFullScreenContentSize(*this, {float(monitor.width), float(monitor.height)});
    }
    if (requests.enterFullScreen)
        gtk_window_fullscreen(GTK_WINDOW(m_window));
    if (requests.leaveFullScreen)
        gtk_window_unfullscreen(GTK_WINDOW(m_window));
    if (requests.allHidden && *requests.allHidden)
        applyGeometryHints();
    if (requests.allHidden) {
        gtk_window_set_decorated(GTK_WINDOW(m_window), *requests.allHidden ? FALSE : TRUE);
        gtk_window_set_keep_above(GTK_WINDOW(m_window), *requests.allHidden ? TRUE : FALSE);
    } else if (requests.applyGeometryHints) {
        applyGeometryHints();
    }
    if (requests.titleBarShift > 0)
        moveTitleBarDown(requests.titleBarShift);
    if (requests.notifyFullScreen)
        NotificationCenter::defaultCenter().postNotificationNameObject(*requests.notifyFullScreen
                ? kDidEnterFullScreenNotification
                : kDidExitFullScreenNotification,
            this);
}

void GtkMainWindow::toggleFullScreen(const void*) { perform(m_modes.toggleFullScreen(isMapped())); }

Button* GtkMainWindow::standardWindowButton(int button)
{
    return button == NSWindowZoomButton ? m_zoomButton.get() : nullptr;
}

// The height of the window manager's frame above the content: with the frame's top at y 100 and
// the content's at 127 it is 27. A window that is unmapped or undecorated has no such frame and
// gives 0.
int GtkMainWindow::topDecorationHeight() const
{
    GdkWindow* window = gtk_widget_get_window(m_window);
    if (!window || !gtk_widget_get_mapped(m_window) || !gtk_window_get_decorated(GTK_WINDOW(m_window)))
        return 0;
    GdkRectangle extents;
    gdk_window_get_frame_extents(window, &extents);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    return std::max(y - extents.y, 0);
}

void GtkMainWindow::show() { gtk_widget_show_all(m_window); }

void GtkMainWindow::setAllHidden(bool hidden) { perform(m_modes.setAllHidden(hidden)); }

// Reached from the content view's idle callback, after the subviews have been placed again, so the
// delegate finds bounds and frames already up to date.
void GtkMainWindow::contentSizeChanged()
{
    if (m_delegate)
        m_delegate->windowDidResize({kDidResizeNotification, this});
}

gboolean GtkMainWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    gtk_widget_hide(self->m_window);
    if (self->m_closeHandler)
        self->m_closeHandler();
    // TRUE stops GTK's default answer to a close, which would destroy the widget; hidden, it lives
    // on until the destructor.
    return TRUE;
}

gboolean GtkMainWindow::onDestroyedFromOutside(GtkWidget*, GdkEvent*, gpointer data)
{
    // Another client destroyed the X window (xdotool windowclose does): it is
    // gone as surely as a closed one, so it counts as closed. GTK then
    // destroys the widget, which has nothing left to show.
    auto* self = static_cast<GtkMainWindow*>(data);
    if (self->m_closeHandler)
        self->m_closeHandler();
    return FALSE;
}

gboolean GtkMainWindow::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    // Other changes, such as maximizing or losing the focus, come through the same event and do
    // not concern m_modes.
    if (!(event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN))
        return FALSE;
    bool fullScreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    // The state is taken from the event, not from what was requested, so a switch made by the
    // window manager itself is followed too.
    self->perform(self->m_modes.fullScreenChanged(fullScreen, screen(), self->topDecorationHeight()));
    return FALSE;
}

// Runs before GTK passes the key to the focused widget. Only a key that m_modes reports as handled
// stops here; another key, or an F11 or Escape it has no use for, goes on to the content.
gboolean GtkMainWindow::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    bool handled = false;
    if (event->keyval == GDK_KEY_F11)
        self->perform(self->m_modes.fullScreenKey(self->isMapped(), &handled));
    else if (event->keyval == GDK_KEY_Escape)
        self->perform(self->m_modes.escapeKey(self->isMapped(), &handled));
    return handled ? TRUE : FALSE;
}

void GtkMainWindow::moveTitleBarDown(int shift)
{
    int x = 0;
    int y = 0;
    // The position read and the position set follow the same gravity, so adding the shift moves
    // the window by just that much: y 10 with a shift of 17 gives 27.
    gtk_window_get_position(GTK_WINDOW(m_window), &x, &y);
    gtk_window_move(GTK_WINDOW(m_window), x, y + shift);
}

gboolean GtkMainWindow::onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    // The top of the window manager's frame, so that a title bar above the
    // screen can be brought onto it.
    int titleBarTop = event->y;
    if (GdkWindow* window = gtk_widget_get_window(self->m_window)) {
        GdkRectangle extents;
        gdk_window_get_frame_extents(window, &extents);
        // With the content at y 10 under a title bar 27 high this is -17, so the bar's upper 17
        // pixels are off the screen.
        titleBarTop = extents.y;
    }
    self->perform(self->m_modes.configured({event->x, event->y, event->width, event->height}, screen(), titleBarTop,
        self->isMapped()));
    // FALSE lets GTK's own handler run too, which it needs to lay the window out at the new size.
    return FALSE;
}

// The GdkWindow exists only from here on, so an earlier applyFunctions() had nothing to act on.
void GtkMainWindow::onRealize(GtkWidget*, gpointer data) { static_cast<GtkMainWindow*>(data)->applyFunctions(); }

gboolean GtkMainWindow::onMap(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    self->perform(self->m_modes.mapEvent());
    return FALSE;
}

} // namespace platform::linux_window
