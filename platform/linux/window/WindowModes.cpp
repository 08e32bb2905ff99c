#include "platform/linux/window/WindowModes.h"

#include "platform/Window.h"

#include <algorithm>

namespace platform::linux_desktop {

namespace {

// A window of this size covers the whole monitor: it is full screen, or about to be.
bool coversMonitor(int width, int height, const ScreenInfo& screen)
{
    return width == screen.monitor.width && height == screen.monitor.height;
}

} // namespace

WindowRequests WindowModes::setFrame(Rect frame, const ScreenInfo& screen, int topDecoration)
{
    ScreenRect rect = screenRectFromCocoaRect(frame, screen.flipHeight);
    // As a window that is shown keeps its title bar on the screen, a
    // windowed frame whose top lies above the screen's comes down to it.
    // Only such a frame moves: the decoration height read while the window
    // manager is still placing the window can be anything, and must not
    // move a frame that is on the screen already.
    const ScreenRect& monitor = screen.monitor;
    if (!m_allHidden && rect.y < monitor.y && monitor.height > 0) {
        rect.y = monitor.y + std::clamp(topDecoration, 0, kMaxTitleBarHeight);
        frame = cocoaRectFromScreenRect(rect, screen.flipHeight);
    }
    m_frame = frame;
    rect.width = std::max(rect.width, 1);
    rect.height = std::max(rect.height, 1);
    m_pending = rect;
    m_lastRequest = rect;
    m_staleConfiguresLeft = kStaleConfigureLimit;
    WindowRequests requests;
    requests.frame = rect;
    return requests;
}

WindowRequests WindowModes::toggleFullScreen(bool mapped)
{
    WindowRequests requests;
    switch (m_fullScreen) {
    case FullScreen::Windowed:
        m_frameBeforeFullScreen = m_frame;
        // No ratio while full screen (see aspectHint()).
        m_aspectHintPending = false;
        requests.applyGeometryHints = true;
        [[fallthrough]];
    case FullScreen::Leaving:
        // The window manager gives a full-screen window the whole monitor,
        // whatever size the delegate would prefer.
        requests.announceFullScreenSize = true;
        if (mapped) {
            requests.enterFullScreen = true;
            m_fullScreen = m_fullScreen == FullScreen::Leaving ? FullScreen::Full : FullScreen::Entering;
        } else {
            m_fullScreen = FullScreen::EnterOnMap;
        }
        break;
    case FullScreen::EnterOnMap:
        // Never asked of the window manager: nothing to take back.
        m_fullScreen = FullScreen::Windowed;
        m_frameBeforeFullScreen.reset();
        requests.applyGeometryHints = true;
        break;
    case FullScreen::Entering:
        // Not entered yet, so the window still has its windowed size.
        requests.leaveFullScreen = true;
        m_fullScreen = FullScreen::Windowed;
        requests.applyGeometryHints = true;
        break;
    case FullScreen::Full:
        requests.leaveFullScreen = true;
        m_fullScreen = FullScreen::Leaving;
        break;
    }
    return requests;
}

WindowRequests WindowModes::fullScreenKey(bool mapped, bool* handled)
{
    *handled = (m_collectionBehavior & NSWindowCollectionBehaviorFullScreenPrimary) != 0;
    return *handled ? toggleFullScreen(mapped) : WindowRequests {};
}

WindowRequests WindowModes::escapeKey(bool mapped, bool* handled)
{
    *handled = m_fullScreen == FullScreen::Full || m_fullScreen == FullScreen::Entering;
    return *handled ? toggleFullScreen(mapped) : WindowRequests {};
}

WindowRequests WindowModes::setAllHidden(bool hidden)
{
    WindowRequests requests;
    if (hidden == m_allHidden)
        return requests;
    m_allHidden = hidden;
    m_aspectHintPending = !hidden;
    requests.applyGeometryHints = hidden;
    requests.allHidden = hidden;
    return requests;
}

WindowRequests WindowModes::setContentAspectRatio(Size ratio)
{
    m_aspectRatio = ratio;
    m_aspectHintPending = false;
    WindowRequests requests;
    requests.applyGeometryHints = true;
    return requests;
}

std::optional<double> WindowModes::aspectHint() const
{
    if (m_allHidden || wantsFullScreen() || m_aspectRatio.width <= 0 || m_aspectRatio.height <= 0)
        return std::nullopt;
    return double(m_aspectRatio.width) / double(m_aspectRatio.height);
}

WindowRequests WindowModes::mapEvent()
{
    WindowRequests requests;
    if (m_fullScreen == FullScreen::EnterOnMap) {
        m_fullScreen = FullScreen::Entering;
        requests.enterFullScreen = true;
    }
    return requests;
}

WindowRequests WindowModes::fullScreenChanged(bool fullScreen, const ScreenInfo& screen, int topDecoration)
{
    WindowRequests requests;
    if (fullScreen == isFullScreen())
        return requests;
    if (fullScreen) {
        // Entered by the window manager on its own: the frame known so far is
        // the windowed one, unless configure events already brought the screen's.
        if (!m_frameBeforeFullScreen && !coversMonitor(int(m_frame.size.width), int(m_frame.size.height), screen))
            m_frameBeforeFullScreen = m_frame;
        // Entered without our asking: the ratio set while windowed goes.
        requests.applyGeometryHints = m_fullScreen == FullScreen::Windowed;
        m_fullScreen = FullScreen::Full;
        m_settlingAfterFullScreen = false;
        m_aspectHintPending = false;
    } else {
        // A change that the user or the window manager made counts as a request too.
        m_fullScreen = FullScreen::Windowed;
        if (m_frameBeforeFullScreen) {
            Rect windowed = *m_frameBeforeFullScreen;
            m_frameBeforeFullScreen.reset();
            requests = setFrame(windowed, screen, topDecoration);
            // The ratio returns once the windowed frame is shown.
            m_aspectHintPending = true;
        } else {
            requests.applyGeometryHints = true;
        }
        m_settlingAfterFullScreen = true;
    }
    requests.notifyFullScreen = fullScreen;
    return requests;
}

void WindowModes::readFrame(ScreenRect event, const ScreenInfo& screen)
{
    if (m_pending) {
        bool stale = !(event == *m_pending) && m_staleConfiguresLeft > 0;
        if (stale) {
            --m_staleConfiguresLeft;
            return;
        }
        m_pending.reset();
    }
    // Position and size from one event: a position read on its own may be
    // older than the size, and would make a frame the window never had.
    m_frame = cocoaRectFromScreenRect(event, screen.flipHeight);
}

void WindowModes::keepTitleBarOnScreen(ScreenRect event, const ScreenInfo& screen, int titleBarTop,
    WindowRequests& requests)
{
    if (!m_settlingAfterFullScreen || m_allHidden || m_fullScreen != FullScreen::Windowed || screen.monitor.height <= 0)
        return;
    if (titleBarTop < screen.monitor.y) {
        requests.titleBarShift = screen.monitor.y - titleBarTop;
        return;
    }
    if (!m_pending && !coversMonitor(event.width, event.height, screen))
        m_settlingAfterFullScreen = false;
}

WindowRequests WindowModes::configured(ScreenRect event, const ScreenInfo& screen, int titleBarTop, bool mapped)
{
    WindowRequests requests;
    if (!mapped)
        return requests;
    readFrame(event, screen);
    keepTitleBarOnScreen(event, screen, titleBarTop, requests);
    // Back at the size asked for, or at least no longer over the whole
    // screen (a window system that draws its own decorations may report a
    // size a little off the request).
    const bool asAsked = event.width == m_lastRequest.width && event.height == m_lastRequest.height;
    if (m_aspectHintPending && (asAsked || !coversMonitor(event.width, event.height, screen))) {
        m_aspectHintPending = false;
        requests.applyGeometryHints = true;
    }
    return requests;
}

} // namespace platform::linux_desktop
