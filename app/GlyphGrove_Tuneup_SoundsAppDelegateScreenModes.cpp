// Windowed and full-screen presentation.
//
// The flag changes when a change is requested, whatever the platform makes
// of the request; with system full screen the window's notifications set it
// again when the transition ends, and they alone follow a transition that
// the user starts with the window's own control.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

#include "platform/SystemServices.h"

namespace {

// The Flash view covers the window's content area in every presentation.
void fitFlashView(platform::Window* window, platform::ESFlashView* flashView)
{
    // A resize can come before the view exists: the launch sizes the window first.
    if (window && flashView)
        flashView->setFrame(window->contentView().bounds());
}

void setZoomButtonEnabled(platform::Window& window, platform::BOOL enabled)
{
    if (platform::Button* zoom = window.standardWindowButton(platform::NSWindowZoomButton))
        zoom->setEnabled(enabled);
}

} // namespace

void GlyphGrove_Tuneup_SoundsAppDelegate::goFullScreenMode()
{
    if (isFullScreen)
        return;
    isFullScreen = platform::YES;
    if (!window)
        return;

    if (isLion) {
        window->toggleFullScreen(nullptr);
        return;
    }

    window->setShowsResizeIndicator(platform::NO);
    platform::Rect screenFrame = platform::Screen::mainScreen().frame();
    windowFrame = window->frame();
    platform::SetSystemUIMode(platform::kUIModeAllHidden, 0);
    setZoomButtonEnabled(*window, platform::NO);
    window->setFrameDisplayAnimate(screenFrame, platform::YES, platform::NO);
    fitFlashView(window, flashView.get());
}

void GlyphGrove_Tuneup_SoundsAppDelegate::goPrevScreenMode()
{
    // Already windowed (or on the way there): leaving again would toggle a
    // windowed window into system full screen, or put the frame saved at an
    // earlier entry back over the window's current one.
    if (!isFullScreen)
        return;
    isFullScreen = platform::NO;
    if (!window)
        return;

    if (isLion) {
        window->toggleFullScreen(nullptr);
        return;
    }

    window->setShowsResizeIndicator(platform::YES);
    setZoomButtonEnabled(*window, platform::YES);
    platform::SetSystemUIMode(platform::kUIModeNormal, 0);
    window->setFrameDisplayAnimate(windowFrame, platform::YES, platform::NO);
    fitFlashView(window, flashView.get());
}

void GlyphGrove_Tuneup_SoundsAppDelegate::willEnterFull(const platform::Notification&)
{
    isFullScreen = platform::YES;
    fitFlashView(window, flashView.get());
}

void GlyphGrove_Tuneup_SoundsAppDelegate::didExitFull(const platform::Notification&)
{
    isFullScreen = platform::NO;
    fitFlashView(window, flashView.get());
}

void GlyphGrove_Tuneup_SoundsAppDelegate::windowDidResize(const platform::Notification&)
{
    fitFlashView(window, flashView.get());
}

platform::Size GlyphGrove_Tuneup_SoundsAppDelegate::windowWillUseFullScreenContentSize(platform::Window&,
    platform::Size proposedSize)
{
    return proposedSize;
}
