/*
 * Drives a launched application through full-screen changes and checks the calls, the flag, the
 * window frame and the view after each event. On 10.7 the delegate emulates full screen by
 * resizing the window itself; on 10.8 it asks the system and the transition ends later, as a
 * separate event. Most of the tests are tables of steps played by runSteps on one fixture, so each
 * step starts from the state the one before it left.
 */
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

#include <functional>

using app_test::AppFixture;
using platform::NO;
using platform::YES;

namespace {

const platform::Rect kScreen {{0, 0}, {1920, 1080}};
// The frame a launch makes on the 1080-high screen: 768 of content plus a 22-unit title bar.
const platform::Rect kLaunchFrame {{100, 100}, {1024, 790}};

// One event on a launched application, the calls it must make, exactly and
// in order, and the state after it.
struct Step {
    const char* what;
    std::function<void(AppFixture&)> event;
    std::vector<std::string> calls;
    platform::BOOL fullScreen;
    platform::Rect windowFrame;
};

// These are the requests that reach the delegate directly, as opposed to changes made through the
// window.
void goFull(AppFixture& app) { app.delegate.goFullScreenMode(); }
void goPrev(AppFixture& app) { app.delegate.goPrevScreenMode(); }
// Ends a transition in either direction: a windowed window goes to kScreen, and a full one returns
// to its earlier frame. With no request before it, it stands for the user working the window's own
// control.
void systemTransitionEnds(AppFixture& app) { app.window().completeSystemFullScreenTransition(kScreen); }

void runSteps(AppFixture& app, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step's list holds its own calls only, so an empty list means that the event did
        // nothing.
        app.fake.log.clear();
        step.event(app);
        EXPECT_EQ(app.calls(), step.calls);
        EXPECT_EQ(app.delegate.isFullScreen, step.fullScreen);
        EXPECT_EQ(app.window().frame(), step.windowFrame);
        // Holds after every step on both paths: the Flash view fills the window's content.
        EXPECT_EQ(app.flashView().frame(), app.contentBounds());
    }
}

} // namespace

TEST(ScreenModes, EmulatedFullScreenSavesAndRestoresTheFrame)
{
    AppFixture app;
    // The launch itself ends in emulated full screen, which is why the first step below expects no
    // calls.
    app.launch(10, 7);
    // The launch entered with the frame it had just made.
    EXPECT_EQ(app.delegate.windowFrame, kLaunchFrame);
    const platform::Rect userFrame {{40, 60}, {800, 622}};
    const std::vector<std::string> leave = {
        "window.setShowsResizeIndicator YES",
        "window.standardWindowButton 2",
        "zoomButton.setEnabled YES",
        "SetSystemUIMode 0 0",
    };
    // The controls and the system UI come back before the frame does. The view is fitted twice
    // with the same size, first by the window's resize and then once more.
    auto leaveTo = [&](const char* frame, const char* content) {
        std::vector<std::string> calls = leave;
        calls.push_back(std::string("window.setFrameDisplayAnimate ") + frame + " YES NO");
        calls.push_back(std::string("flashView.setFrame ") + content);
        calls.push_back(std::string("flashView.setFrame ") + content);
        return calls;
    };
    // The frame is read before the window is enlarged; read afterwards, the saved frame would be
    // the screen's and leaving could not restore the window.
    const std::vector<std::string> enter = {
        "window.setShowsResizeIndicator NO",
        "window.frame",
        "SetSystemUIMode 3 0",
        "window.standardWindowButton 2",
        "zoomButton.setEnabled NO",
        "window.setFrameDisplayAnimate {0,0,1920,1080} YES NO",
        "flashView.setFrame {0,0,1920,1058}",
        "flashView.setFrame {0,0,1920,1058}",
    };
    // The second round proves that the frame is saved anew at each entry: after the user's resize,
    // leaving returns to {40,60,800,622} and not to the launch frame. Repeated requests must make
    // no calls, since entering twice would save the full-screen frame over the real one.
    runSteps(app,
        {
            {"again while full", goFull, {}, YES, kScreen},
            {"leave", goPrev, leaveTo("{100,100,1024,790}", "{0,0,1024,768}"), NO, kLaunchFrame},
            {"leave while windowed", goPrev, {}, NO, kLaunchFrame},
            {"user resizes", [&](AppFixture& a) { a.window().userResize(userFrame); },
                {"(user) resize {40,60,800,622}", "flashView.setFrame {0,0,800,600}"}, NO, userFrame},
            {"enter", goFull, enter, YES, kScreen},
            {"again while full", goFull, {}, YES, kScreen},
            {"leave", goPrev, leaveTo("{40,60,800,622}", "{0,0,800,600}"), NO, userFrame},
        });
    EXPECT_EQ(app.delegate.windowFrame, userFrame);
}

TEST(ScreenModes, EmulatedFullScreenHidesAndRestoresTheWindowsControls)
{
    AppFixture app;
    app.launch(10, 7);
    EXPECT_EQ(app.fake.system.uiMode, platform::kUIModeAllHidden);
    EXPECT_EQ(app.window().zoomButton().isEnabled(), NO);
    EXPECT_EQ(app.window().showsResizeIndicator(), NO);
    // A repeated request must not bring the controls back.
    app.delegate.goFullScreenMode();
    EXPECT_EQ(app.window().zoomButton().isEnabled(), NO);
    app.delegate.goPrevScreenMode();
    EXPECT_EQ(app.fake.system.uiMode, platform::kUIModeNormal);
    EXPECT_EQ(app.window().zoomButton().isEnabled(), YES);
    EXPECT_EQ(app.window().showsResizeIndicator(), YES);
}

TEST(ScreenModes, SystemFullScreenTogglesAndFollowsTheNotifications)
{
    AppFixture app;
    // The launch has asked for full screen but the transition is still open, so the first step
    // below ends it.
    app.launch(10, 8);
    const platform::Rect full {{0, 0}, {1920, 1080}};
    // The window's own resize reaches the view first, then the notification.
    const std::vector<std::string> enteredAfterResize = {"flashView.setFrame {0,0,1920,1080}",
        "notificationCenter.post NSWindowDidEnterFullScreenNotification", "flashView.setFrame {0,0,1920,1080}"};
    const std::vector<std::string> exited = {"flashView.setFrame {0,0,1024,768}",
        "notificationCenter.post NSWindowDidExitFullScreenNotification", "flashView.setFrame {0,0,1024,768}"};
    // The flag changes with the request, ahead of the window, so "leave" expects NO while the
    // frame is still full. That is what silences a second request on the way: another toggle would
    // reverse the first.
    runSteps(app,
        {
            // The launch asked; the flag was set with the request.
            {"transition ends", systemTransitionEnds, enteredAfterResize, YES, full},
            {"again while full", goFull, {}, YES, full},
            {"leave", goPrev, {"window.toggleFullScreen nil"}, NO, full},
            {"leave again on the way out", goPrev, {}, NO, full},
            {"transition ends", systemTransitionEnds, exited, NO, kLaunchFrame},
            {"enter", goFull, {"window.toggleFullScreen nil"}, YES, kLaunchFrame},
            {"enter again on the way in", goFull, {}, YES, kLaunchFrame},
            {"transition ends", systemTransitionEnds, enteredAfterResize, YES, full},
            // The user leaves with the window's own control: only the
            // notification tells, and a later request enters again.
            {"user leaves", systemTransitionEnds, exited, NO, kLaunchFrame},
            {"enter", goFull, {"window.toggleFullScreen nil"}, YES, kLaunchFrame},
        });
}

TEST(ScreenModes, WindowControlOnEarlierSystemsKeepsTheFlagInStep)
{
    AppFixture app;
    app.launch(10, 7);
    // A 10.7 launch ends in emulated full screen, so it is left first to start from a plain
    // window.
    app.delegate.goPrevScreenMode();
    const platform::Rect full {{0, 0}, {1920, 1080}};
    // The notification sets the flag here as well. The movie's request then finds it already YES
    // and does not lay the emulation over the system's full screen.
    runSteps(app,
        {
            {"user enters", systemTransitionEnds,
                {"flashView.setFrame {0,0,1920,1080}", "notificationCenter.post NSWindowDidEnterFullScreenNotification",
                    "flashView.setFrame {0,0,1920,1080}"},
                YES, full},
            {"movie asks for full screen", goFull, {}, YES, full},
            {"user leaves", systemTransitionEnds,
                {"flashView.setFrame {0,0,1024,768}", "notificationCenter.post NSWindowDidExitFullScreenNotification",
                    "flashView.setFrame {0,0,1024,768}"},
                NO, kLaunchFrame},
        });
}

TEST(ScreenModes, FlashViewFollowsEveryResize)
{
    AppFixture app;
    app.launch(10, 8);
    // With the title bar taken off, the contents are 640 by 480, 1280 by 960 and 333 by 255, so no
    // fixed proportion is assumed.
    for (platform::Rect frame : {platform::Rect {{0, 0}, {640, 502}}, platform::Rect {{300, 20}, {1280, 982}},
             platform::Rect {{5, 5}, {333, 277}}}) {
        app.window().userResize(frame);
        EXPECT_EQ(app.flashView().frame(), app.contentBounds());
    }
    // A notification without a size change still refits the view.
    app.flashView().setFrame({{1, 2}, {3, 4}});
    // Posted by hand with the window unchanged, so the notification alone has to repair the view's
    // frame. It also turns the flag, YES since the launch, to NO.
    app.fake.notificationCenter.postNotificationNameObject("NSWindowDidExitFullScreenNotification", &app.window());
    EXPECT_EQ(app.flashView().frame(), app.contentBounds());
    EXPECT_EQ(app.delegate.isFullScreen, NO);
}

TEST(ScreenModes, FullScreenContentSizeIsTheProposedOne)
{
    AppFixture app;
    app.loadInterface();
    // The zero size is handed back as well, so there is no lower limit and no fallback.
    for (platform::Size size : {platform::Size {1920, 1080}, platform::Size {1366, 768}, platform::Size {0, 0}})
        EXPECT_EQ(app.delegate.windowWillUseFullScreenContentSize(app.window(), size), size);
}
