/*
 * Plays window-system events and key presses into the window modes and checks what they ask for in
 * return. An event is a function from the modes to a set of requests, which is turned into text
 * such as "announce; enter; hints" and compared with the expected row. Scenario steps share one
 * object, so a row depends on the rows before it. Requests use X11's top-left coordinates, while
 * the frame the modes keep has its origin at the lower-left. Asking for full screen and the window
 * manager's report of it are separate events, and many rows test what arrives between them.
 */
#include "platform/linux/window/WindowModes.h"

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::Rect;
using platform::linux_desktop::ScreenInfo;
using platform::linux_desktop::ScreenRect;
using platform::linux_desktop::WindowModes;
using platform::linux_desktop::WindowRequests;
using State = WindowModes::FullScreen;

namespace {

// One 1920x1080 monitor; X11 and the logic's coordinates flip over its height.
const ScreenInfo kScreen {{0, 0, 1920, 1080}, 1080};
constexpr int kTitleBar = 30;

// Frames in the logic's terms (origin at the lower-left).
constexpr Rect kWindowed {{448, 156}, {1024, 768}};
constexpr Rect kWholeScreen {{0, 0}, {1920, 1080}};

// The parts come out in the order of these checks, so the expected texts must follow it. It says
// nothing about the order in which the window carries the requests out. An empty text means that
// nothing was asked.
std::string describe(const WindowRequests& r)
{
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (r.frame)
        add("frame " + std::to_string(r.frame->x) + "," + std::to_string(r.frame->y) + " "
            + std::to_string(r.frame->width) + "x" + std::to_string(r.frame->height));
    if (r.announceFullScreenSize)
        add("announce");
    if (r.enterFullScreen)
        add("enter");
    if (r.leaveFullScreen)
        add("leave");
    // Not set and false differ: a missing value adds nothing, while a set value of false is a
    // request of its own and gives "hidden off". The same goes for the full-screen notification
    // below.
    if (r.allHidden)
        add(*r.allHidden ? "hidden on" : "hidden off");
    if (r.applyGeometryHints)
        add("hints");
    if (r.titleBarShift)
        add("shift " + std::to_string(r.titleBarShift));
    if (r.notifyFullScreen)
        add(*r.notifyFullScreen ? "notify enter" : "notify exit");
    return text;
}

std::string describe(Rect frame)
{
    return std::to_string(int(frame.origin.x)) + "," + std::to_string(int(frame.origin.y)) + " "
        + std::to_string(int(frame.size.width)) + "x" + std::to_string(int(frame.size.height));
}

// The events, as the window's signal handlers and the logic deliver them.
using Event = std::function<WindowRequests(WindowModes&)>;
// Captured by copy, because the event runs later from a table, after these arguments are gone. The
// same holds for the other helpers with arguments.
Event setFrame(Rect frame, int topDecoration = kTitleBar)
{
    return [=](WindowModes& m) { return m.setFrame(frame, kScreen, topDecoration); };
}
Event toggle(bool mapped = true)
{
    return [=](WindowModes& m) { return m.toggleFullScreen(mapped); };
}
Event f11()
{
    return [](WindowModes& m) {
        bool handled = false;
        return m.fullScreenKey(true, &handled);
    };
}
Event esc()
{
    return [](WindowModes& m) {
        bool handled = false;
        return m.escapeKey(true, &handled);
    };
}
Event map()
{
    return [](WindowModes& m) { return m.mapEvent(); };
}
Event wmFullScreen(bool full)
{
    return [=](WindowModes& m) { return m.fullScreenChanged(full, kScreen, kTitleBar); };
}
// A configure event in X11 terms; the window manager's frame has a title bar
// above the client area unless TITLE_BAR_TOP says otherwise.
Event configure(ScreenRect rect, bool mapped = true)
{
    return [=](WindowModes& m) { return m.configured(rect, kScreen, rect.y - kTitleBar, mapped); };
}
Event configureUndecorated(ScreenRect rect)
{
    return [=](WindowModes& m) { return m.configured(rect, kScreen, rect.y, true); };
}
Event configureWithTitleBarAt(ScreenRect rect, int titleBarTop)
{
    return [=](WindowModes& m) { return m.configured(rect, kScreen, titleBarTop, true); };
}
Event allHidden(bool hidden)
{
    return [=](WindowModes& m) { return m.setAllHidden(hidden); };
}
Event aspect(float width, float height)
{
    return [=](WindowModes& m) { return m.setContentAspectRatio({width, height}); };
}

// One row of a scenario. The frame is the one the modes hold after the event, in lower-left terms;
// it may have been asked for and not yet shown by a configure event.
struct Step {
    const char* what;
    Event event;
    // What the window asks of the window system, and the modes afterwards.
    std::string requests;
    State state;
    std::string frame;
};

// The windowed frame in X11 terms, and as the logic has it.
const ScreenRect kWindowedX11 {448, 156, 1024, 768};
// The y is 156 in both systems because the frame is centred on the screen: 1080 - (156 + 768) =
// 156. Rows with another size or place are the ones that show the flip.
const char* const kWindowedFrame = "448,156 1024x768";
const ScreenRect kWholeScreenX11 {0, 0, 1920, 1080};
const char* const kWholeScreenFrame = "0,0 1920x1080";

// The first comparison applies the event and the two after it read what it left, so their order
// matters. A failure does not end the run, and later rows may fail because of an earlier one.
void run(const char* scenario, WindowModes& modes, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(scenario) + ": " + step.what);
        EXPECT_EQ(describe(step.event(modes)), step.requests);
        EXPECT_EQ(modes.fullScreen(), step.state);
        EXPECT_EQ(describe(modes.frame()), step.frame);
    }
}

// Starts the scenario from a new windowed object. The collection behaviour is needed for F11,
// which does nothing without it; the toggle works either way.
void run(const char* scenario, const std::vector<Step>& steps)
{
    WindowModes modes(kWindowed);
    modes.setCollectionBehavior(platform::NSWindowCollectionBehaviorFullScreenPrimary);
    run(scenario, modes, steps);
}

} // namespace

TEST(WindowModes, SystemFullScreenAskedBeforeAndAfterMapping)
{
    // Before the map the ask is only remembered, and a configure event from that time is ignored.
    // When the window manager reports leaving, the frame goes back to 448,156 at once and is sent
    // as a request. The hints wait until a configure event shows the window off the screen's size,
    // so the stale 1920x1080 event asks for nothing.
    run("asked before the window is mapped",
        {
            {"the first frame", setFrame(kWindowed), "frame 448,156 1024x768", State::Windowed, kWindowedFrame},
            {"full screen asked", toggle(false), "announce; hints", State::EnterOnMap, kWindowedFrame},
            {"configure before the map", configure({0, 0, 1024, 768}, false), "", State::EnterOnMap, kWindowedFrame},
            {"mapped: asked of the window manager", map(), "enter", State::Entering, kWindowedFrame},
            {"the first frame shown", configure(kWindowedX11), "", State::Entering, kWindowedFrame},
            {"entered", wmFullScreen(true), "notify enter", State::Full, kWindowedFrame},
            {"the screen's frame", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
            {"a second map changes nothing", map(), "", State::Full, kWholeScreenFrame},
            {"leave asked", toggle(), "leave", State::Leaving, kWholeScreenFrame},
            {"left: the windowed frame comes back", wmFullScreen(false), "frame 448,156 1024x768; notify exit",
                State::Windowed, kWindowedFrame},
            {"a stale full-screen configure", configureUndecorated(kWholeScreenX11), "", State::Windowed,
                kWindowedFrame},
            {"the windowed frame shown: the ratio returns", configure(kWindowedX11), "hints", State::Windowed,
                kWindowedFrame},
        });
    run("asked after the window is mapped",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"full screen asked", toggle(), "announce; enter; hints", State::Entering, kWindowedFrame},
            {"entered", wmFullScreen(true), "notify enter", State::Full, kWindowedFrame},
            {"the screen's frame", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
            {"F11 leaves", f11(), "leave", State::Leaving, kWholeScreenFrame},
            {"left", wmFullScreen(false), "frame 448,156 1024x768; notify exit", State::Windowed, kWindowedFrame},
        });
    run("asked and taken back before the map",
        {
            {"asked", toggle(false), "announce; hints", State::EnterOnMap, kWindowedFrame},
            {"taken back: never asked of the window manager", toggle(false), "hints", State::Windowed, kWindowedFrame},
            {"mapped: stays windowed", map(), "", State::Windowed, kWindowedFrame},
        });
}

TEST(WindowModes, TheWindowManagerTogglesFullScreenOnItsOwn)
{
    // Nothing is announced or asked of the window manager, as it has already acted; the modes only
    // have the hints applied and notify. A repeated report of a known state gives nothing, so no
    // notification goes out twice.
    run("entered from a windowed frame",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"entered by the window manager", wmFullScreen(true), "hints; notify enter", State::Full, kWindowedFrame},
            {"the screen's frame", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
            {"told twice (restored from the dock)", wmFullScreen(true), "", State::Full, kWholeScreenFrame},
            {"left by the window manager", wmFullScreen(false), "frame 448,156 1024x768; notify exit", State::Windowed,
                kWindowedFrame},
            {"told twice", wmFullScreen(false), "", State::Windowed, kWindowedFrame},
        });
    // The 1920x1080 configure comes before the report and replaces the windowed frame, so there is
    // none to give back. Leaving then asks for no frame, the hints go out at once, and with
    // nothing pending the next configure is taken as it is.
    run("entered after configure events brought the screen's frame",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"the screen's frame first", configureUndecorated(kWholeScreenX11), "", State::Windowed, kWholeScreenFrame},
            {"entered: no windowed frame known", wmFullScreen(true), "hints; notify enter", State::Full,
                kWholeScreenFrame},
            {"left: the window manager places the window", wmFullScreen(false), "hints; notify exit", State::Windowed,
                kWholeScreenFrame},
            {"the window manager's frame", configure(kWindowedX11), "", State::Windowed, kWindowedFrame},
        });
    // Taking the ask back sets the state to Windowed without waiting for an answer, so the late
    // report is handled like one the window manager made on its own. The windowed frame must still
    // be known at the end and is asked for again.
    run("left while still entering, then entered late",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"asked", toggle(), "announce; enter; hints", State::Entering, kWindowedFrame},
            {"taken back before the answer", toggle(), "leave; hints", State::Windowed, kWindowedFrame},
            {"the late answer counts as asked", wmFullScreen(true), "hints; notify enter", State::Full, kWindowedFrame},
            {"the screen's frame", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
            {"left: the frame from before the first ask", wmFullScreen(false), "frame 448,156 1024x768; notify exit",
                State::Windowed, kWindowedFrame},
        });
    // A toggle while Leaving goes straight to Full and not to Entering: entering was notified and
    // leaving was not, so the report that follows has nothing to add.
    run("asked again while leaving",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"asked", toggle(), "announce; enter; hints", State::Entering, kWindowedFrame},
            {"entered", wmFullScreen(true), "notify enter", State::Full, kWindowedFrame},
            {"leave asked", toggle(), "leave", State::Leaving, kWindowedFrame},
            {"asked again before leaving", toggle(), "announce; enter", State::Full, kWindowedFrame},
            {"no change reported: nothing to do", wmFullScreen(true), "", State::Full, kWindowedFrame},
        });
}

TEST(WindowModes, F11FollowsTheCollectionBehaviour)
{
    WindowModes modes(kWindowed);
    bool handled = true;
    EXPECT_EQ(describe(modes.fullScreenKey(true, &handled)), "");
    EXPECT_FALSE(handled);
    EXPECT_EQ(modes.fullScreen(), State::Windowed);

    modes.setCollectionBehavior(platform::NSWindowCollectionBehaviorFullScreenPrimary);
    EXPECT_EQ(describe(modes.fullScreenKey(true, &handled)), "announce; enter; hints");
    EXPECT_TRUE(handled);
    EXPECT_EQ(modes.fullScreen(), State::Entering);
}

TEST(WindowModes, EscLeavesTheSystemsFullScreenAsTheToggleDoes)
{
    // Esc works one way where the toggle works both: from Windowed or Leaving it gives nothing,
    // while a toggle there asks to enter. From Full it gives the toggle's "leave", and the
    // notification waits for the window manager's report.
    run("Esc while full screen",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"Esc while windowed does nothing", esc(), "", State::Windowed, kWindowedFrame},
            {"full screen asked", toggle(), "announce; enter; hints", State::Entering, kWindowedFrame},
            {"entered", wmFullScreen(true), "notify enter", State::Full, kWindowedFrame},
            {"the screen's frame", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
            {"Esc leaves", esc(), "leave", State::Leaving, kWholeScreenFrame},
            {"Esc again while leaving does nothing", esc(), "", State::Leaving, kWholeScreenFrame},
            {"left: the movie hears of it", wmFullScreen(false), "frame 448,156 1024x768; notify exit", State::Windowed,
                kWindowedFrame},
        });
    run("Esc while entering takes the request back",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"asked", toggle(), "announce; enter; hints", State::Entering, kWindowedFrame},
            {"Esc", esc(), "leave; hints", State::Windowed, kWindowedFrame},
        });
}

TEST(WindowModes, EscGoesOnToTheMovieUnlessItLeavesFullScreen)
{
    WindowModes modes(kWindowed);
    bool handled = true;
    EXPECT_EQ(describe(modes.escapeKey(true, &handled)), "");
    EXPECT_FALSE(handled);
    // The emulated full screen is the movie's to leave (its own command).
    modes.setAllHidden(true);
    EXPECT_EQ(describe(modes.escapeKey(true, &handled)), "");
    EXPECT_FALSE(handled);
}

TEST(WindowModes, EmulatedFullScreenGivesBackTheExactFrame)
{
    WindowModes modes(kWindowed);
    // The state stays Windowed throughout, as this full screen consists of the hidden flag and a
    // screen-sized frame. A setFrame opens a request, and a configure event that does not show it
    // leaves the frame alone. Bringing the decorations back gives no hints while the window is
    // still 1920x1080; applied that early, the 4:3 ratio would act on a window covering the
    // screen.
    run("emulated full screen", modes,
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"the content keeps 4:3", aspect(4, 3), "hints", State::Windowed, kWindowedFrame},
            {"all hidden: no ratio, no decorations", allHidden(true), "hidden on; hints", State::Windowed,
                kWindowedFrame},
            {"stretched over the screen", setFrame(kWholeScreen), "frame 0,0 1920x1080", State::Windowed,
                kWholeScreenFrame},
            {"a stale windowed configure", configure(kWindowedX11), "", State::Windowed, kWholeScreenFrame},
            {"the screen's frame shown", configureUndecorated(kWholeScreenX11), "", State::Windowed, kWholeScreenFrame},
            {"shown again: decorations back, ratio held", allHidden(false), "hidden off", State::Windowed,
                kWholeScreenFrame},
            {"the saved frame given back", setFrame(kWindowed), "frame 448,156 1024x768", State::Windowed,
                kWindowedFrame},
            {"a stale full-screen configure: still no ratio", configureUndecorated(kWholeScreenX11), "",
                State::Windowed, kWindowedFrame},
            {"the saved frame shown: the ratio returns", configure(kWindowedX11), "hints", State::Windowed,
                kWindowedFrame},
        });
    // ASSERT ends the test here if there is no hint, since reading an empty optional on the next
    // line would be undefined.
    ASSERT_TRUE(modes.aspectHint());
    EXPECT_DOUBLE_EQ(*modes.aspectHint(), 4.0 / 3.0);
    EXPECT_FALSE(modes.pendingRequest());
}

TEST(WindowModes, TheAspectHintIsHeldOnlyWhileWindowed)
{
    WindowModes modes(kWindowed);
    EXPECT_FALSE(modes.aspectHint()) << "no ratio set";
    modes.setContentAspectRatio({4, 3});
    ASSERT_TRUE(modes.aspectHint());
    EXPECT_DOUBLE_EQ(*modes.aspectHint(), 4.0 / 3.0);
    modes.setAllHidden(true);
    EXPECT_FALSE(modes.aspectHint()) << "all hidden";
    EXPECT_EQ(describe(modes.setAllHidden(true)), "") << "hidden twice";
    modes.setAllHidden(false);
    EXPECT_TRUE(modes.aspectHint());
    // A zero width switches the ratio off instead of giving a hint of 0 / 3 = 0.
    modes.setContentAspectRatio({0, 3});
    EXPECT_FALSE(modes.aspectHint()) << "an empty ratio";
}

// Under Wayland GTK holds the window to the ratio itself, also when it
// configures it full screen: with a ratio still set there the window ends
// short of the output.
TEST(WindowModes, FullScreenHasNoAspectHintFromTheRequestUntilTheWindowedFrameIsBack)
{
    // The ratio flag tells whether a hint is on offer after the event, while "hints" among the
    // requests is when the window is told to apply it. The two part on leaving: the ratio is back
    // at once, and the request follows when a configure event shows the window off the screen's
    // size.
    struct Check {
        const char* what;
        Event event;
        const char* requests;
        bool ratio;
    };
    // In the last row the window comes back 755 high where 768 was asked. If the hints waited for
    // an exact match, the ratio would stay unapplied; it is enough that 1024x755 is not 1920x1080.
    const Check launch[] = {
        {"the content keeps 4:3", aspect(4, 3), "hints", true},
        {"full screen asked before the map: the ratio goes first", toggle(false), "announce; hints", false},
        {"mapped", map(), "enter", false},
        {"a windowed frame drawn before the answer", configure(kWindowedX11), "", false},
        {"entered", wmFullScreen(true), "notify enter", false},
        {"the output's frame", configureUndecorated(kWholeScreenX11), "", false},
        {"leave asked", toggle(), "leave", false},
        {"left: the windowed frame asked", wmFullScreen(false), "frame 448,156 1024x768; notify exit", true},
        {"a stale full-screen configure: not yet applied", configureUndecorated(kWholeScreenX11), "", true},
        {"the windowed frame shown: applied", configure(kWindowedX11), "hints", true},
        {"entered by the window manager: the ratio goes", wmFullScreen(true), "hints; notify enter", false},
        {"left by the window manager", wmFullScreen(false), "frame 448,156 1024x768; notify exit", true},
        {"shown a little off the request, off the screen's size: applied", configure({448, 156, 1024, 755}), "hints",
            true},
    };
    WindowModes modes(kWindowed);
    for (const Check& check : launch) {
        EXPECT_EQ(describe(check.event(modes)), check.requests) << check.what;
        EXPECT_EQ(modes.aspectHint().has_value(), check.ratio) << check.what;
    }
}

TEST(WindowModes, TheUsersResizeAndMinimiseAreTheWindowManagersWord)
{
    // No request is pending, so a configure event is taken as the new frame and answered with
    // nothing. The flip uses the new height: 1080 - (156 + 600) = 324, then 1080 - (20 + 600) =
    // 460.
    run("resized by the user",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"the content keeps 4:3", aspect(4, 3), "hints", State::Windowed, kWindowedFrame},
            {"the first frame shown", configure(kWindowedX11), "", State::Windowed, kWindowedFrame},
            {"made smaller, held at 4:3 by the window manager", configure({448, 156, 800, 600}), "", State::Windowed,
                "448,324 800x600"},
            {"moved", configure({10, 20, 800, 600}), "", State::Windowed, "10,460 800x600"},
        });
    run("minimised and restored in full screen",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"asked", toggle(), "announce; enter; hints", State::Entering, kWindowedFrame},
            {"entered", wmFullScreen(true), "notify enter", State::Full, kWindowedFrame},
            {"the screen's frame", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
            {"restored: full screen told again", wmFullScreen(true), "", State::Full, kWholeScreenFrame},
            {"the screen's frame again", configureUndecorated(kWholeScreenX11), "", State::Full, kWholeScreenFrame},
        });
}

TEST(WindowModes, ConfigureEventsThatDoNotShowTheRequestAreStaleForAWhile)
{
    WindowModes modes(kWindowed);
    modes.mapEvent();
    modes.setFrame(kWholeScreen, kScreen, kTitleBar);
    // The moving x makes each stale event a different frame, and all of them are ignored while the
    // request for the whole screen is open. The next one, past the limit, is accepted as 1080 -
    // (100 + 480) = 500, so a window manager that refuses a request cannot leave the modes with a
    // wrong frame for good.
    for (int i = 0; i < WindowModes::kStaleConfigureLimit; ++i) {
        modes.configured({100 + i, 100, 640, 480}, kScreen, 70, true);
        EXPECT_EQ(describe(modes.frame()), kWholeScreenFrame) << "stale event " << i;
    }
    // The window manager answered with a frame of its own.
    modes.configured({100, 100, 640, 480}, kScreen, 70, true);
    EXPECT_EQ(describe(modes.frame()), "100,500 640x480");
    EXPECT_FALSE(modes.pendingRequest());

    // A new request starts a new count, and the event showing it ends it.
    modes.setFrame(kWindowed, kScreen, kTitleBar);
    // The title bar's top is 156 - 30 = 126. This event matches the request and ends it before the
    // limit, so the next one is taken at once: 1080 - (0 + 600) = 480.
    modes.configured(kWindowedX11, kScreen, 126, true);
    EXPECT_FALSE(modes.pendingRequest());
    modes.configured({0, 0, 800, 600}, kScreen, -30, true);
    EXPECT_EQ(describe(modes.frame()), "0,480 800x600") << "nothing pending: every event counts";
}

TEST(WindowModes, AFrameAboveTheScreenComesDownUnderItsTitleBar)
{
    struct Case {
        const char* what;
        Rect frame;
        int topDecoration;
        bool allHidden;
        const char* requested;
    };
    // The requested y is in X11 terms: an origin y of 400 gives 1080 - (400 + 768) = -88. Such a
    // client area is lowered to the title bar's height, with 0 used as it is and 500 cut to 64. At
    // y 0 nothing moves, though a title bar would lie above the edge. The empty frame is flipped
    // with its height of 0, giving 1080, and still becomes 1x1.
    const Case cases[] = {
        {"on the screen: unchanged", kWindowed, kTitleBar, false, "frame 448,156 1024x768"},
        {"at the top edge: unchanged", {{448, 312}, {1024, 768}}, kTitleBar, false, "frame 448,0 1024x768"},
        {"above: down by the title bar", {{448, 400}, {1024, 768}}, kTitleBar, false, "frame 448,30 1024x768"},
        {"above, no title bar known yet", {{448, 400}, {1024, 768}}, 0, false, "frame 448,0 1024x768"},
        {"above, an unlikely title bar", {{448, 400}, {1024, 768}}, 500, false, "frame 448,64 1024x768"},
        {"above, all hidden: unchanged", {{448, 400}, {1024, 768}}, kTitleBar, true, "frame 448,-88 1024x768"},
        {"empty: at least a pixel", {{0, 0}, {0, 0}}, kTitleBar, false, "frame 0,1080 1x1"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so that no request stays open from the row before. The hidden
        // flag goes first because setFrame depends on it.
        WindowModes modes(kWindowed);
        modes.setAllHidden(c.allHidden);
        EXPECT_EQ(describe(modes.setFrame(c.frame, kScreen, c.topDecoration)), c.requested) << c.what;
    }
}

TEST(WindowModes, AfterFullScreenTheTitleBarComesOntoTheScreen)
{
    // With no windowed frame to ask for, the window manager chooses the place. The check for a
    // title bar above the screen waits while the window is full or still 1920x1080, then asks once
    // for a shift of 20 to bring -20 to 0. The frame is kept as reported, 1080 - (10 + 768) = 302,
    // and becomes 282 when the moved window is shown. After that the same place brings no shift.
    run("put back above the screen by the window manager",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"the screen's frame first", configureUndecorated(kWholeScreenX11), "", State::Windowed, kWholeScreenFrame},
            {"entered", wmFullScreen(true), "hints; notify enter", State::Full, kWholeScreenFrame},
            {"a title bar above the screen while full: left alone", configureWithTitleBarAt(kWholeScreenX11, -30), "",
                State::Full, kWholeScreenFrame},
            {"left", wmFullScreen(false), "hints; notify exit", State::Windowed, kWholeScreenFrame},
            {"still covering the screen", configureUndecorated(kWholeScreenX11), "", State::Windowed,
                kWholeScreenFrame},
            {"put back with its title bar above", configureWithTitleBarAt({448, 10, 1024, 768}, -20), "shift 20",
                State::Windowed, "448,302 1024x768"},
            {"brought down: settled", configure({448, 30, 1024, 768}), "", State::Windowed, "448,282 1024x768"},
            {"later the user's own move stands", configureWithTitleBarAt({448, 10, 1024, 768}, -20), "",
                State::Windowed, "448,302 1024x768"},
        });
    // The event at y 0 is not the frame asked for, so the frame stays 448,156. It is off the
    // screen's size, though, and its title bar is at -30, so the hints go out and a shift of 30 is
    // asked. Once the requested frame is shown both matters are closed, and the user's move
    // counts: 1080 - (0 + 768) = 312.
    run("given back the windowed frame",
        {
            {"mapped", map(), "", State::Windowed, kWindowedFrame},
            {"entered", wmFullScreen(true), "hints; notify enter", State::Full, kWindowedFrame},
            {"left", wmFullScreen(false), "frame 448,156 1024x768; notify exit", State::Windowed, kWindowedFrame},
            {"the window manager's own frame first, above the screen",
                configureWithTitleBarAt({448, 0, 1024, 768}, -30), "hints; shift 30", State::Windowed, kWindowedFrame},
            {"the windowed frame shown: settled", configure(kWindowedX11), "", State::Windowed, kWindowedFrame},
            {"the user's move above stands", configureWithTitleBarAt({448, 0, 1024, 768}, -30), "", State::Windowed,
                "448,312 1024x768"},
        });
}
