#pragma once
// The main window on a GtkWindow. Its modes and the decisions between them
// are WindowModes'; the window hands it the window system's events and
// carries out its answers.
//
// Its frame is its client area (see WindowGeometry.h); the window keeps
// static gravity so that X11 positions name the client area too. A
// windowed frame whose title bar would lie above the screen comes down
// until the title bar is on it, as a shown window's does. The
// system's full-screen mode is the window manager's; F11 toggles it when
// the window's collection behaviour allows full screen, and Esc leaves it. The zoom button is
// the window manager's maximize function. The resize indicator is recorded
// only: GTK 3 windows have no resize grip, and a window made non-resizable
// would shrink to its content's natural size.

#include "platform/NotificationCenter.h"
#include "platform/Window.h"
#include "platform/linux/window/GtkContentView.h"
#include "platform/linux/window/GtkNoticeOverlay.h"
#include "platform/linux/window/WindowModes.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform::linux_window {

class GtkMainWindow final : public Window {
public:
    explicit GtkMainWindow(Rect frame);
    ~GtkMainWindow() override;
    GtkMainWindow(const GtkMainWindow&) = delete;
    GtkMainWindow& operator=(const GtkMainWindow&) = delete;

    void setTitle(const std::string& title) override;
    std::string title() const override;
    void setBackgroundColor(Color color) override;
    void setCollectionBehavior(std::uint32_t behavior) override;
    void setContentAspectRatio(Size ratio) override;
    Rect frame() const override { return m_modes.frame(); }
    Rect frameRectForContentRect(Rect contentRect) const override { return contentRect; }
    void setFrameDisplayAnimate(Rect frame, BOOL display, BOOL animate) override;
    View& contentView() override { return m_contentView; }
    void toggleFullScreen(const void* sender) override;
    void setShowsResizeIndicator(BOOL shows) override { m_showsResizeIndicator = shows; }
    Button* standardWindowButton(int button) override;
    void setDelegate(WindowDelegate* delegate) override { m_delegate = delegate; }

    GtkWindow* gtkWindow() const { return GTK_WINDOW(m_window); }
    void show();
    // The emulated full screen of the system UI mode "all hidden": no
    // decorations, above other windows, no aspect ratio to hold the window
    // off the screen's shape. The window manager's full-screen state is not
    // used. Off again for the normal mode.
    void setAllHidden(bool hidden);
    // Called when the user closes the window.
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    bool isFullScreen() const { return m_modes.isFullScreen(); }
    // The notices over the course (WindowNotices).
    GtkNoticeOverlay& notices() { return m_notices; }
    bool showsResizeIndicator() const { return m_showsResizeIndicator; }

private:
    class ZoomButton;

    // The window manager's title bar above the client area, once mapped.
    int topDecorationHeight() const;
    bool isMapped() const { return gtk_widget_get_mapped(m_window); }
    static ScreenInfo screen();
    // Carries out what the window's modes answered to an event.
    void perform(const WindowRequests& requests);
    void moveTitleBarDown(int shift);
    void applyGeometryHints();
    void applyFunctions();
    void contentSizeChanged();

    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onDestroyedFromOutside(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static void onRealize(GtkWidget*, gpointer self);
    static gboolean onMap(GtkWidget*, GdkEvent*, gpointer self);

    GtkWidget* m_window;
    GtkContentView m_contentView;
    GtkNoticeOverlay m_notices {m_contentView.widget()};
    std::unique_ptr<ZoomButton> m_zoomButton;
    GtkCssProvider* m_css;
    WindowDelegate* m_delegate = nullptr;
    std::function<void()> m_closeHandler;
    WindowModes m_modes;
    bool m_zoomEnabled = true;
    BOOL m_showsResizeIndicator = YES;
};

} // namespace platform::linux_window
