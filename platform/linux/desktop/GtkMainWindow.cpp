#include "platform/linux/desktop/GtkMainWindow.h"

#include "platform/linux/desktop/GdkMainScreen.h"
#include "platform/linux/desktop/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::linux_desktop {

namespace {

constexpr const char* kDidEnterFullScreen = "NSWindowDidEnterFullScreenNotification";
constexpr const char* kDidExitFullScreen = "NSWindowDidExitFullScreenNotification";
constexpr const char* kDidResize = "NSWindowDidResizeNotification";
constexpr gint64 kTitleBarCheckMicroseconds = 2'000'000;
// How long configure events may still describe the window before a request.
constexpr gint64 kRequestSettleMicroseconds = 1'000'000;
// The most a title bar is taken to need when a frame is brought onto the screen.
constexpr int kMaxTitleBarHeight = 64;

int channel(float component) { return int(std::lround(std::clamp(component, 0.0f, 1.0f) * 255)); }

} // namespace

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
    , m_frame(frame)
{
    g_object_ref_sink(m_window);
    gtk_window_set_gravity(GTK_WINDOW(m_window), GDK_GRAVITY_STATIC);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_window), GTK_STYLE_PROVIDER(m_css),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_container_add(GTK_CONTAINER(m_window), m_contentView.widget());
    m_contentView.setSizeChangedHandler([this] { contentSizeChanged(); });

    ScreenRect rect = screenRectFromCocoaRect(frame, GdkMainScreen::flipHeight());
    gtk_window_move(GTK_WINDOW(m_window), rect.x, rect.y);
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
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    g_object_unref(m_css);
}

void GtkMainWindow::setTitle(const std::string& title) { gtk_window_set_title(GTK_WINDOW(m_window), title.c_str()); }

std::string GtkMainWindow::title() const
{
    const char* title = gtk_window_get_title(GTK_WINDOW(m_window));
    return title ? title : "";
}

void GtkMainWindow::setBackgroundColor(Color color)
{
    char css[160];
    std::snprintf(css, sizeof css, "window, layout { background-color: rgba(%d, %d, %d, %.3f); }", channel(color.red),
        channel(color.green), channel(color.blue), double(std::clamp(color.alpha, 0.0f, 1.0f)));
    gtk_css_provider_load_from_data(m_css, css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_contentView.widget()), GTK_STYLE_PROVIDER(m_css),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkMainWindow::setCollectionBehavior(std::uint32_t behavior) { m_collectionBehavior = behavior; }

void GtkMainWindow::setContentAspectRatio(Size ratio)
{
    m_aspectRatio = ratio;
    m_aspectHintPending = false;
    applyGeometryHints();
}

void GtkMainWindow::applyGeometryHints()
{
    GdkGeometry hints {};
    int mask = 0;
    if (!m_allHidden && m_aspectRatio.width > 0 && m_aspectRatio.height > 0) {
        hints.min_aspect = hints.max_aspect = double(m_aspectRatio.width) / double(m_aspectRatio.height);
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
    ScreenRect rect = screenRectFromCocoaRect(frame, GdkMainScreen::flipHeight());
    // As a window that is shown keeps its title bar on the screen, a
    // windowed frame whose top lies above the screen's comes down to it.
    // Only such a frame moves: the decoration height read while the window
    // manager is still placing the window can be anything, and must not
    // move a frame that is on the screen already.
    ScreenRect monitor = GdkMainScreen::monitorGeometry();
    if (!m_allHidden && rect.y < monitor.y && monitor.height > 0) {
        rect.y = monitor.y + std::clamp(topDecorationHeight(), 0, kMaxTitleBarHeight);
        frame = cocoaRectFromScreenRect(rect, GdkMainScreen::flipHeight());
    }
    m_frame = frame;
    rect.width = std::max(rect.width, 1);
    rect.height = std::max(rect.height, 1);
    m_requestedWidth = rect.width;
    m_requestedHeight = rect.height;
    m_requestedX = rect.x;
    m_requestedY = rect.y;
    m_requestPendingUntil = g_get_monotonic_time() + kRequestSettleMicroseconds;
    gtk_window_move(GTK_WINDOW(m_window), rect.x, rect.y);
    gtk_window_resize(GTK_WINDOW(m_window), rect.width, rect.height);
    m_contentView.setSize(rect.width, rect.height);
}

void GtkMainWindow::toggleFullScreen(const void*)
{
    m_wantsFullScreen = !m_wantsFullScreen;
    if (m_wantsFullScreen) {
        if (!m_isFullScreen)
            m_frameBeforeFullScreen = m_frame;
        ScreenRect monitor = GdkMainScreen::monitorGeometry();
        // The window manager gives a full-screen window the whole monitor,
        // whatever size the delegate would prefer.
        if (m_delegate)
            m_delegate->windowWillUseFullScreenContentSize(*this, {float(monitor.width), float(monitor.height)});
        if (gtk_widget_get_mapped(m_window))
            gtk_window_fullscreen(GTK_WINDOW(m_window));
        else
            m_fullScreenOnMap = true;
    } else if (m_fullScreenOnMap) {
        m_fullScreenOnMap = false;
    } else {
        gtk_window_unfullscreen(GTK_WINDOW(m_window));
    }
}

Button* GtkMainWindow::standardWindowButton(int button)
{
    return button == NSWindowZoomButton ? m_zoomButton.get() : nullptr;
}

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

void GtkMainWindow::setAllHidden(bool hidden)
{
    if (hidden == m_allHidden)
        return;
    m_allHidden = hidden;
    // The aspect ratio comes back once the window has its windowed frame
    // again: given to a window that still covers the screen, it would make
    // the window manager reshape that window and race the frame's request.
    m_aspectHintPending = !hidden;
    if (hidden)
        applyGeometryHints();
    gtk_window_set_decorated(GTK_WINDOW(m_window), hidden ? FALSE : TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(m_window), hidden ? TRUE : FALSE);
}

void GtkMainWindow::contentSizeChanged()
{
    if (m_delegate)
        m_delegate->windowDidResize({kDidResize, this});
}

void GtkMainWindow::readFrameFromWindowSystem(const GdkEventConfigure& event)
{
    if (!gtk_widget_get_mapped(m_window))
        return;
    bool showsRequest = event.x == m_requestedX && event.y == m_requestedY && event.width == m_requestedWidth
        && event.height == m_requestedHeight;
    if (showsRequest)
        m_requestPendingUntil = 0;
    else if (g_get_monotonic_time() < m_requestPendingUntil)
        return;
    // Position and size from one event: a position read on its own may be
    // older than the size, and would make a frame the window never had.
    m_frame = cocoaRectFromScreenRect({event.x, event.y, event.width, event.height}, GdkMainScreen::flipHeight());
}

gboolean GtkMainWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    gtk_widget_hide(self->m_window);
    if (self->m_closeHandler)
        self->m_closeHandler();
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
    if (!(event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN))
        return FALSE;
    bool fullScreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    if (fullScreen == self->m_isFullScreen)
        return FALSE;
    // Entered by the window manager on its own: the frame known so far is
    // the windowed one, unless configure events already brought the screen's.
    ScreenRect monitor = GdkMainScreen::monitorGeometry();
    if (fullScreen && !self->m_frameBeforeFullScreen
        && !(int(self->m_frame.size.width) == monitor.width && int(self->m_frame.size.height) == monitor.height))
        self->m_frameBeforeFullScreen = self->m_frame;
    self->m_isFullScreen = fullScreen;
    // A change that the user or the window manager made counts as a request too.
    self->m_wantsFullScreen = fullScreen;
    if (!fullScreen && self->m_frameBeforeFullScreen) {
        Rect windowed = *self->m_frameBeforeFullScreen;
        self->m_frameBeforeFullScreen.reset();
        self->setFrameDisplayAnimate(windowed, YES, NO);
    }
    // The window manager puts the window back where it was before full
    // screen, which may be a frame given before the window had a title bar:
    // while it settles, the title bar comes onto the screen.
    if (!fullScreen)
        self->m_titleBarCheckUntil = g_get_monotonic_time() + kTitleBarCheckMicroseconds;
    NotificationCenter::defaultCenter().postNotificationNameObject(fullScreen ? kDidEnterFullScreen : kDidExitFullScreen, self);
    return FALSE;
}

gboolean GtkMainWindow::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    if (event->keyval != GDK_KEY_F11 || !(self->m_collectionBehavior & NSWindowCollectionBehaviorFullScreenPrimary))
        return FALSE;
    self->toggleFullScreen(nullptr);
    return TRUE;
}

void GtkMainWindow::keepTitleBarOnScreen()
{
    GdkWindow* window = gtk_widget_get_window(m_window);
    if (!window || m_allHidden || m_isFullScreen || m_wantsFullScreen || !gtk_widget_get_mapped(m_window))
        return;
    GdkRectangle extents;
    gdk_window_get_frame_extents(window, &extents);
    ScreenRect monitor = GdkMainScreen::monitorGeometry();
    if (monitor.height <= 0 || extents.y >= monitor.y)
        return;
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(m_window), &x, &y);
    gtk_window_move(GTK_WINDOW(m_window), x, y + monitor.y - extents.y);
}

gboolean GtkMainWindow::onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    self->readFrameFromWindowSystem(*event);
    if (g_get_monotonic_time() < self->m_titleBarCheckUntil)
        self->keepTitleBarOnScreen();
    if (self->m_aspectHintPending && event->width == self->m_requestedWidth && event->height == self->m_requestedHeight) {
        self->m_aspectHintPending = false;
        self->applyGeometryHints();
    }
    return FALSE;
}

void GtkMainWindow::onRealize(GtkWidget*, gpointer data) { static_cast<GtkMainWindow*>(data)->applyFunctions(); }

gboolean GtkMainWindow::onMap(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkMainWindow*>(data);
    if (self->m_fullScreenOnMap) {
        self->m_fullScreenOnMap = false;
        gtk_window_fullscreen(GTK_WINDOW(self->m_window));
    }
    return FALSE;
}

} // namespace platform::linux_desktop
