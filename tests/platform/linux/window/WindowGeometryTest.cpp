// Lower-left, y-up rectangles against X11's top-left, y-down ones.
#include "platform/linux/window/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace platform::linux_window;
using platform::Rect;

TEST(WindowGeometry, FlipsAroundTheScreenHeight)
{
    struct Case {
        Rect cocoa;
        int screenHeight;
        ScreenRect x11;
    };
    // The flipped y is the screen height less the frame's top edge: 800 - (100 + 768) = -68 in the
    // second row. It stays negative, because the conversion must also work backwards and does not
    // pull a window onto the screen.
    const Case cases[] = {
        {{{0, 0}, {1280, 800}}, 800, {0, 0, 1280, 800}},
        {{{100, 100}, {1024, 768}}, 800, {100, -68, 1024, 768}},
        {{{100, 12}, {1024, 768}}, 800, {100, 20, 1024, 768}},
        {{{0, 0}, {640, 480}}, 600, {0, 120, 640, 480}},
        {{{-50, 300}, {800, 600}}, 1080, {-50, 180, 800, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenRectFromCocoaRect(c.cocoa, c.screenHeight), c.x11);
        EXPECT_EQ(cocoaRectFromScreenRect(c.x11, c.screenHeight), c.cocoa);
    }
}

TEST(WindowGeometry, RoundsFractionalFramesToWholePixels)
{
    // The y comes from 800 - (19.6 + 767.4) = 13, while the width 1023.5 goes up to 1024 and the
    // height 767.4 down to 767.
    EXPECT_EQ(screenRectFromCocoaRect({{10.4f, 19.6f}, {1023.5f, 767.4f}}, 800), (ScreenRect {10, 13, 1024, 767}));
}

TEST(WindowGeometry, ASubviewFillingItsParentSitsAtTheTopLeft)
{
    EXPECT_EQ(childRectInParent({{0, 0}, {1024, 768}}, 768), (ScreenRect {0, 0, 1024, 768}));
    // A subview keeps its distance from the parent's bottom edge.
    EXPECT_EQ(childRectInParent({{0, 0}, {1024, 768}}, 800), (ScreenRect {0, 32, 1024, 768}));
}
