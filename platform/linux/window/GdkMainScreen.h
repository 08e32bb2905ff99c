#pragma once
// The main screen: the primary monitor (or the first, when the X server
// names none), in the logic's coordinates with y up from its bottom.

#include "platform/Window.h"
#include "platform/linux/window/WindowGeometry.h"

namespace platform::linux_window {

class GdkMainScreen final : public Screen {
public:
    Rect frame() const override;

    // The primary monitor's geometry in X11 coordinates.
    static ScreenRect monitorGeometry();
    // The height that flips between the two coordinate systems: the bottom
    // edge of the primary monitor, where the logic's y is 0.
    static int flipHeight();
};

} // namespace platform::linux_window
