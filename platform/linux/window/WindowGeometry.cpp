/*
 * Flips rectangles between lower-left and top-left origins by one subtraction that is its own
 * inverse; only the way to integers rounds.
 */
#include "platform/linux/window/WindowGeometry.h"

#include <cmath>

namespace platform::linux_window {

namespace {

int rounded(float value) { return int(std::lround(value)); }

} // namespace

Rect cocoaRectFromScreenRect(ScreenRect rect, int screenHeight)
{
    return {{float(rect.x), float(screenHeight - rect.y - rect.height)}, {float(rect.width), float(rect.height)}};
}

ScreenRect screenRectFromCocoaRect(Rect rect, int screenHeight)
{
    int width = rounded(rect.size.width);
    int height = rounded(rect.size.height);
    // With screenHeight 1000, y 100 and height 200 give 700, the top edge's distance from the top.
    return {rounded(rect.origin.x), screenHeight - rounded(rect.origin.y) - height, width, height};
}

ScreenRect childRectInParent(Rect frame, int parentHeight) { return screenRectFromCocoaRect(frame, parentHeight); }

} // namespace platform::linux_window
