#pragma once
// The main window and its delegate.

#include "platform/NotificationCenter.h"
#include "platform/Types.h"
#include "platform/View.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint32_t NSWindowCollectionBehaviorFullScreenPrimary = 128;
constexpr int NSWindowZoomButton = 2;

class Window;

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // After every change of the window's size.
    virtual void windowDidResize(const Notification& notification) = 0;
    // Before the window enters system full screen: the content size it will take.
    virtual Size windowWillUseFullScreenContentSize(Window& window, Size proposedSize) = 0;
};

class Button {
public:
    virtual ~Button() = default;
    virtual void setEnabled(BOOL enabled) = 0;
    virtual BOOL isEnabled() const = 0;
};

class Window {
public:
    virtual ~Window() = default;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    virtual void setBackgroundColor(Color color) = 0;
    virtual void setCollectionBehavior(std::uint32_t behavior) = 0;
    virtual void setContentAspectRatio(Size ratio) = 0;
    virtual Rect frame() const = 0;
    virtual Rect frameRectForContentRect(Rect contentRect) const = 0;
    virtual void setFrameDisplayAnimate(Rect frame, BOOL display, BOOL animate) = 0;
    virtual View& contentView() = 0;
    // Enters or leaves the system's full-screen mode; the window posts
    // kDidEnterFullScreenNotification or kDidExitFullScreenNotification
    // (WindowNotifications.h) once it has.
    virtual void toggleFullScreen(const void* sender) = 0;
    virtual void setShowsResizeIndicator(BOOL shows) = 0;
    // None when the window has no such button.
    virtual Button* standardWindowButton(int button) = 0;
    virtual void setDelegate(WindowDelegate* delegate) = 0;
};

class Screen {
public:
    static Screen& mainScreen();

    virtual ~Screen() = default;
    // The whole screen, menu bar and Dock areas included.
    virtual Rect frame() const = 0;
};

} // namespace platform
