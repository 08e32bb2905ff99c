#pragma once
// The main window's modes and the decisions between them, apart from GTK:
// the window's signal handlers feed it what the window system reported and
// carry out what it answers, so that every transition can be stepped
// through without a display.
//
// The system's full screen is the window manager's: asked for, then entered
// or left when the window manager says so. Asked before the window is on the
// screen, it is entered once the window is mapped at its windowed frame, so
// that the window manager knows that frame. Leaving gives back the windowed
// frame the window had when full screen began, as the window manager only
// knows the frame the window was mapped with.
//
// A frame the window asks for is one pending request: configure events that
// do not show it describe the window before it and leave the frame alone,
// until the event that shows it. A window manager that answers with another
// frame (it adjusted or refused the request) is believed after a few events.
//
// The emulated full screen ("all hidden") has no decorations, stays above
// other windows and has no aspect ratio; the ratio returns once the window
// is seen at its windowed size again, as given to a window that still
// covers the screen it would make the window manager reshape that window.
// The system's full screen has no ratio either, from the request on: under
// Wayland GTK holds a window to its ratio itself, and a full-screen
// configure that comes after a windowed frame was drawn is held to it with
// the windowed frame's shadow margins, which leaves the window short of
// the output.

#include "platform/Types.h"
#include "platform/linux/window/WindowGeometry.h"

#include <cstdint>
#include <optional>

namespace platform::linux_desktop {

// The screen as the window system measures it when an event arrives.
struct ScreenInfo {
    ScreenRect monitor;
    // The height of the whole X screen (see WindowGeometry.h).
    int flipHeight = 0;
};

// What the window asks of the window system after an event, in this order.
struct WindowRequests {
    // Move and resize to this rectangle (X11 terms).
    std::optional<ScreenRect> frame;
    // Tell the delegate the full-screen content size (the monitor's).
    bool announceFullScreenSize = false;
    bool enterFullScreen = false;
    bool leaveFullScreen = false;
    // Decorations off and above other windows (true), or back (false).
    std::optional<bool> allHidden;
    // Set the geometry hints again, from WindowModes::aspectHint().
    bool applyGeometryHints = false;
    // Move the window down by this much, so that its title bar is on the screen.
    int titleBarShift = 0;
    // Post did-enter (true) or did-exit (false) full screen.
    std::optional<bool> notifyFullScreen;
};

class WindowModes {
public:
    enum class FullScreen {
        Windowed,
        // Asked before the window was mapped; asked of the window manager on map.
        EnterOnMap,
        // Asked of the window manager, not entered yet.
        Entering,
        Full,
        // Asked of the window manager to end, not left yet.
        Leaving,
    };

    // How many configure events not showing a pending request are taken as
    // describing the window before it.
    static constexpr int kStaleConfigureLimit = 4;
    // The most a title bar is taken to need when a frame is brought onto the screen.
    static constexpr int kMaxTitleBarHeight = 64;

    explicit WindowModes(Rect frame) : m_frame(frame) { }

    // The logic sets the frame. TOP_DECORATION: the title bar's height as
    // the window system has it now (0 before the window is mapped).
    WindowRequests setFrame(Rect frame, const ScreenInfo& screen, int topDecoration);
    // MAPPED, here and below: the window is shown (GTK maps a widget when it
    // is shown, before the window system has put it on the screen).
    WindowRequests toggleFullScreen(bool mapped);
    // F11: toggles full screen when the collection behaviour allows it;
    // HANDLED says whether the key was taken.
    WindowRequests fullScreenKey(bool mapped, bool* handled);
    // Esc: leaves the system's full screen (entered or being entered) as
    // the toggle does, so the did-exit notification follows; HANDLED is
    // false otherwise, and the key goes on to the movie.
    WindowRequests escapeKey(bool mapped, bool* handled);
    WindowRequests setAllHidden(bool hidden);
    WindowRequests setContentAspectRatio(Size ratio);
    void setCollectionBehavior(std::uint32_t behavior) { m_collectionBehavior = behavior; }

    // The window system reports. The window is on the screen.
    WindowRequests mapEvent();
    WindowRequests fullScreenChanged(bool fullScreen, const ScreenInfo& screen, int topDecoration);
    // A configure event showing the client area at EVENT; TITLE_BAR_TOP is
    // the top of the window manager's frame around it.
    WindowRequests configured(ScreenRect event, const ScreenInfo& screen, int titleBarTop, bool mapped);

    Rect frame() const { return m_frame; }
    FullScreen fullScreen() const { return m_fullScreen; }
    bool isFullScreen() const { return m_fullScreen == FullScreen::Full || m_fullScreen == FullScreen::Leaving; }
    bool allHidden() const { return m_allHidden; }
    // The aspect ratio the window manager is to hold, if any.
    std::optional<double> aspectHint() const;
    std::optional<ScreenRect> pendingRequest() const { return m_pending; }

private:
    bool wantsFullScreen() const { return m_fullScreen != FullScreen::Windowed; }
    // Reads the frame from a configure event unless it is taken as stale.
    void readFrame(ScreenRect event, const ScreenInfo& screen);
    void keepTitleBarOnScreen(ScreenRect event, const ScreenInfo& screen, int titleBarTop, WindowRequests& requests);

    Rect m_frame;
    FullScreen m_fullScreen = FullScreen::Windowed;
    bool m_allHidden = false;
    std::uint32_t m_collectionBehavior = 0;
    Size m_aspectRatio {};
    // The ratio is held back until the window is seen at the last requested size.
    bool m_aspectHintPending = false;
    // The windowed frame to give back when full screen ends.
    std::optional<Rect> m_frameBeforeFullScreen;
    std::optional<ScreenRect> m_pending;
    int m_staleConfiguresLeft = 0;
    // The last frame asked for, whether or not it is still pending.
    ScreenRect m_lastRequest {};
    // After leaving full screen the window manager puts the window back where
    // it was, which may be a frame given before it had a title bar: until it
    // is seen windowed with its title bar on the screen, the bar is brought down.
    bool m_settlingAfterFullScreen = false;
};

} // namespace platform::linux_desktop
