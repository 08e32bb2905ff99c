/*
 * Asks GDK for the monitor's geometry anew at each call, so nothing here goes stale when the
 * monitors change, and flips it into the logic's coordinates.
 */
#include "platform/linux/window/GdkMainScreen.h"

#include <gtk/gtk.h>

namespace platform::linux_window {

ScreenRect GdkMainScreen::monitorGeometry()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return {};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return {};
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    return {geometry.x, geometry.y, geometry.width, geometry.height};
}

int GdkMainScreen::flipHeight()
{
    ScreenRect monitor = monitorGeometry();
    // A monitor at y 200 that is 1080 high gives 1280: its bottom edge, not its height alone.
    return monitor.y + monitor.height;
}

Rect GdkMainScreen::frame() const { return cocoaRectFromScreenRect(monitorGeometry(), flipHeight()); }

} // namespace platform::linux_window
