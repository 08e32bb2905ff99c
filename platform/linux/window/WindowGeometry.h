#pragma once
// The window's geometry as the logic sees it (origin at the lower-left, y
// up from the bottom of the screen) and as X11 has it (origin at the
// top-left, y down).
//
// A window's frame here is its client area: the window manager draws its
// decorations outside of it and they are not counted, so a frame rectangle
// and its content rectangle are the same rectangle. This keeps a frame
// given to the window exactly the frame read back from it, with or without
// decorations, and lets a window stretched over the screen show nothing but
// its content.

#include "platform/Types.h"

namespace platform::linux_window {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// SCREEN_HEIGHT: the height of the whole X screen that both are measured in.
Rect cocoaRectFromScreenRect(ScreenRect rect, int screenHeight);
ScreenRect screenRectFromCocoaRect(Rect rect, int screenHeight);

// A subview's place inside its parent of height PARENT_HEIGHT.
ScreenRect childRectInParent(Rect frame, int parentHeight);

} // namespace platform::linux_window
