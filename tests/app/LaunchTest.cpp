/*
 * Checks the launch, the connections made by the main interface, and termination, by running the
 * delegate on the fake platform. The launch tests build a fixture, adjust the fakes where a case
 * needs it, launch, and then compare the call log and the state left behind. Calls are logged as
 * text with their arguments, so the first test fails on a changed argument as well as on a changed
 * order. Where a test loops over cases, the fixture is made inside the loop, which gives each case
 * its own log.
 */
#include "ContentKeyMaterial.h"
#include "app/MainInterface.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using app_test::AppFixture;
using platform::NO;
using platform::YES;
using test_double::describe;

namespace {

// The launch's calls with those of the container opening (another
// subsystem's step, between sizing the window and making the Flash view)
// left out.
std::vector<std::string> launchCallsWithoutContainer(const std::vector<std::string>& calls)
{
    // The first sizing call ends the part that is kept; on 10.7 a second one follows later, for
    // full screen, and must stay in the list.
    auto sized = std::find_if(calls.begin(), calls.end(),
        [](const std::string& c) { return c.starts_with("window.setFrameDisplayAnimate"); });
    // The search starts at the sizing call, so the range cut out can't run backwards.
    auto viewMade = std::find_if(sized, calls.end(),
        [](const std::string& c) { return c.starts_with("ESFlashView.initWithFrame"); });
    // The sizing call itself is kept, hence the + 1, which would step past the end if no such call
    // was logged.
    std::vector<std::string> kept(calls.begin(), sized == calls.end() ? sized : sized + 1);
    kept.insert(kept.end(), viewMade, calls.end());
    return kept;
}

} // namespace

TEST(Launch, RunsEveryStepInOrderOnBothFullScreenPaths)
{
    struct Case {
        std::int32_t minor;
        // The calls that differ between the two paths; they go into the expected list just before
        // the movie is loaded.
        std::vector<std::string> fullScreenEntry;
    };
    // 10.8 asks the system for full screen, while 10.7 hides the menu bar and Dock and stretches
    // the window itself. There the content is 1080 - 22 = 1058 high, as the title bar still takes
    // its share.
    const Case cases[] = {
        {8, {"window.toggleFullScreen nil"}},
        {7,
            {"window.setShowsResizeIndicator NO", "window.frame", "SetSystemUIMode 3 0",
                "window.standardWindowButton 2", "zoomButton.setEnabled NO",
                "window.setFrameDisplayAnimate {0,0,1920,1080} YES NO",
                "flashView.setFrame {0,0,1920,1058}", // the window's resize
                "flashView.setFrame {0,0,1920,1058}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        AppFixture app;
        const std::string plugIn = app.bundle.path()
            + (c.minor > 7 ? "/Contents/PlugIns/Flash Player11.plugin" : "/Contents/PlugIns/Flash Player10.plugin");
        // The base URL ends in a slash because relative addresses resolve inside a folder only
        // when its URL does.
        const std::string folderURL = platform::URL::fileURLWithPath(app.bundle.resourcesPath()).absoluteString() + "/";
        app.launch(10, c.minor);

        std::vector<std::string> expected = {
            // the main interface
            "application.makeMainWindow {100,100,640,480}",
            "application.setDelegate",
            "window.setDelegate",
            // awakeFromNib: observers before the title
            "notificationCenter.addObserver NSWindowDidEnterFullScreenNotification nil",
            "notificationCenter.addObserver NSWindowDidExitFullScreenNotification nil",
            "window.setTitle Rhyme Rockets",
            // applicationDidFinishLaunching:
            "window.setBackgroundColor {0,0,0,1}",
            "bundle.bundlePath",
            "Gestalt sys1",
            "Gestalt sys2",
            "ESFIAPreferences.sharedPreferences",
            "ESFIAPreferences.setFlashPluginPath " + plugIn,
            // startMainApp
            "window.setCollectionBehavior 128",
            "bundle.pathForResourceOfType GlyphGrove swf -> " + app.moviePath,
            "window.setContentAspectRatio {1024,768}",
            "window.frame",
            "window.frameRectForContentRect {100,100,1024,768}",
            "window.setFrameDisplayAnimate {100,100,1024,790} YES NO",
            "ESFlashView.initWithFrame {0,0,1024,768}",
            "flashView.setBackgroundColor {0,0,0,1}",
            "flashView.setEnabledSecurity NO",
            "flashView.setSendRightClick YES",
            "flashView.setDelegate",
            // the container's movies, for the view to read ahead
            "bundle.pathForResourceOfType glyphgrove bin -> (none)",
            "flashView.setCourseMovies nil",
            "contentView.addSubview",
        };
        expected.insert(expected.end(), c.fullScreenEntry.begin(), c.fullScreenEntry.end());
        // Loading comes last, after full screen has been entered or asked for; the first argument
        // is the number of bytes in the movie.
        expected.push_back("flashView.loadMovieAtURLWithBaseURL " + std::to_string(app_test::kMainMovie.size()) + " "
            + platform::URL::fileURLWithPath(app.moviePath).absoluteString() + " " + folderURL);
        EXPECT_EQ(launchCallsWithoutContainer(app.calls()), expected);

        // The container is opened (here: found missing) between sizing the
        // window and making the Flash view.
        int lookup = app.fake.log.indexOf("bundle.pathForResourceOfType glyphgrove bin");
        // The container is looked up again once the view exists, so this check rests on indexOf
        // giving the earliest match.
        EXPECT_GT(lookup, app.fake.log.indexOf("window.setFrameDisplayAnimate"));
        EXPECT_LT(lookup, app.fake.log.indexOf("ESFlashView.initWithFrame"));

        test_double::FakeFlashView& view = app.flashView();
        EXPECT_EQ(view.loadedMovie, app_test::kMainMovie);
        // The delegate has several base classes, and the cast yields the address of the one the
        // view holds.
        EXPECT_EQ(view.delegate(), static_cast<platform::ESFlashViewDelegate*>(&app.delegate));
        // On 10.8 the content keeps its windowed size, since the fake has only logged the request
        // for full screen.
        EXPECT_EQ(app.window().contentView().frame().size,
            (platform::Size {c.minor > 7 ? 1024.f : 1920.f, c.minor > 7 ? 768.f : 1058.f}));
        // The flag is already set on both paths, even where the system has yet to complete the
        // change.
        EXPECT_EQ(app.delegate.isFullScreen, YES);
        EXPECT_EQ(app.window().title(), "Rhyme Rockets");
    }
}

TEST(Launch, SetsKeyMaterialAndClearsRecordingBeforeSizingTheWindow)
{
    AppFixture app;
    // Starts at a value other than the expected 0, so the check below proves that the launch
    // cleared it.
    app.delegate.gIsRecording = 1;
    app.launch(10, 8);
    // Stops the test here if the screen was never read, as the lines below dereference the
    // snapshot.
    ASSERT_TRUE(app.screen.first);
    EXPECT_TRUE(std::equal(app.screen.first->key1.begin(), app.screen.first->key1.end(), content_key_material::kKey));
    EXPECT_TRUE(std::equal(app.screen.first->iv1.begin(), app.screen.first->iv1.end(), content_key_material::kIV));
    EXPECT_EQ(app.screen.first->gIsRecording, 0);
    // Checked once more after the launch, to show that the later steps leave the key material as
    // it was.
    EXPECT_TRUE(std::equal(std::begin(app.delegate.key1), std::end(app.delegate.key1), content_key_material::kKey));
    EXPECT_TRUE(std::equal(std::begin(app.delegate.iv1), std::end(app.delegate.iv1), content_key_material::kIV));
}

TEST(Launch, ChoosesContentSizeByScreenHeightAndKeepsTheOrigin)
{
    struct Case {
        float screenHeight;
        platform::Size content;
    };
    // The heights sit on both sides of each switch: 769 still gets 1024 x 768 but 768 drops to 800
    // x 600, and likewise 601 and 600. A screen exactly as high as the content gets the next
    // smaller size.
    const Case cases[] = {
        {1080, {1024, 768}},
        {769, {1024, 768}},
        {768, {800, 600}},
        {601, {800, 600}},
        {600, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        AppFixture app;
        // Set before the launch, which reads the screen to choose the size. The width follows at
        // 4:3, so a height of 768 gives 1024.
        app.fake.screen.screenFrame = {{0, 0}, {c.screenHeight * 4 / 3, c.screenHeight}};
        app.launch(10, 8);
        // System full screen has been asked for but not reached: the window
        // shows the frame the launch made.
        const platform::Rect expected {{100, 100},
            {c.content.width, c.content.height + test_double::FakeWindow::kTitleBarHeight}};
        // Equal positions mean that the first sizing call is the one with the expected frame: for
        // a height of 1080 that is 768 + 22 = 790 high, at the old origin.
        EXPECT_EQ(app.fake.log.indexOf("window.setFrameDisplayAnimate " + describe(expected) + " YES NO"),
            app.fake.log.indexOf("window.setFrameDisplayAnimate"));
        EXPECT_EQ(app.window().frame(), expected);
        EXPECT_EQ(app.window().contentView().bounds().size, c.content);
        EXPECT_EQ(app.flashView().frame(), app.contentBounds());
    }
}

TEST(Launch, ChoosesPlugInAndFullScreenPathBySystemVersion)
{
    struct Case {
        std::int32_t major;
        std::int32_t minor;
        bool queryFails;
        const char* plugIn;
        platform::BOOL lion;
    };
    // 10.7 and 10.8 mark the switch. 10.15 would fail if versions were compared as text, and 11.0
    // if the minor number alone decided. A failed query takes the older path even though the fake
    // holds 10.8.
    const Case cases[] = {
        {10, 6, false, "Flash Player10.plugin", NO},
        {10, 7, false, "Flash Player10.plugin", NO},
        {10, 8, false, "Flash Player11.plugin", YES},
        {10, 15, false, "Flash Player11.plugin", YES},
        {11, 0, false, "Flash Player11.plugin", YES},
        {10, 8, true, "Flash Player10.plugin", NO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + (c.queryFails ? " failing" : ""));
        AppFixture app;
        app.launch(c.major, c.minor, c.queryFails);
        EXPECT_EQ(app.fake.flashPlayer.flashPluginPath(), app.bundle.path() + "/Contents/PlugIns/" + c.plugIn);
        EXPECT_EQ(isLion, c.lion);
        // The path is handed over before the flag is set.
        EXPECT_EQ(app.player.isLionWhenPathSet, NO);
        EXPECT_EQ(app.fake.log.count("window.toggleFullScreen"), c.lion ? 1 : 0);
        // Only the older path hides the system's menu bar and Dock; the newer one must leave the
        // mode untouched.
        EXPECT_EQ(app.fake.system.uiMode, c.lion ? platform::kUIModeNormal : platform::kUIModeAllHidden);
    }
}

TEST(Launch, PlugInPathIsTheBundlePathWithTheNameAppendedAndMissingMovieIsSkipped)
{
    // The folder doesn't exist, and its path ends in a slash on purpose: the double slash expected
    // below shows that the name is appended without tidying the path.
    AppFixture app("/nowhere/Rhyme Rockets.app/");
    app.launch(10, 8);
    EXPECT_EQ(app.fake.flashPlayer.flashPluginPath(),
        "/nowhere/Rhyme Rockets.app//Contents/PlugIns/Flash Player11.plugin");
    // No movie to load: the rest of the launch still runs.
    EXPECT_EQ(app.fake.log.count("flashView.loadMovieAtURLWithBaseURL"), 0);
    EXPECT_EQ(app.fake.log.count("window.toggleFullScreen"), 1);
    // One line for the container that is not there either, one for the movie.
    ASSERT_EQ(app.fake.systemLog.lines.size(), 2u);
    EXPECT_EQ(app.fake.systemLog.lines[0],
        "content container /nowhere/Rhyme Rockets.app//Contents/Resources/glyphgrove.bin missing: no movie can be "
        "streamed from it");
    EXPECT_NE(app.fake.systemLog.lines[1].find("GlyphGrove.swf"), std::string::npos);
}

TEST(MainInterface, ConnectsOneDelegateToApplicationAndWindow)
{
    AppFixture app;
    // Loads the interface without launching, so the connections can't come from a later launch
    // step.
    app.loadInterface();
    EXPECT_EQ(app.fake.application.delegate(), static_cast<platform::ApplicationDelegate*>(&app.delegate));
    EXPECT_EQ(app.window().delegate(), static_cast<platform::WindowDelegate*>(&app.delegate));
    EXPECT_EQ(app.delegate.getWindow(), app.fake.application.mainWindow());
}

TEST(Termination, KillAppTerminatesWithTheDelegateAsSenderAndClosingTheWindowEnds)
{
    AppFixture app;
    app.launch(10, 8);
    EXPECT_EQ(app.delegate.applicationShouldTerminateAfterLastWindowClosed(app.fake.application), YES);
    // Drops the launch's calls, leaving the termination as the only entry to compare.
    app.fake.log.clear();
    app.delegate.killApp();
    EXPECT_EQ(app.calls(), std::vector<std::string> {"application.terminate sender"});
    EXPECT_EQ(app.fake.application.lastTerminateSender(), static_cast<const void*>(&app.delegate));
}

TEST(Termination, DeallocRemovesBothObservers)
{
    // Built without AppFixture, whose delegate lives as long as the fixture: here it has to go
    // while the fake platform stays alive to log the removals.
    test_double::FakePlatform fake;
    auto delegate = std::make_unique<GlyphGrove_Tuneup_SoundsAppDelegate>();
    // The window comes first because awakeFromNib sets its title besides adding the observers.
    delegate->setWindow(&fake.application.makeMainWindow({{0, 0}, {640, 502}}));
    delegate->awakeFromNib();
    fake.log.clear();
    // Destroying the delegate is the step under test; the log was cleared just before, so it holds
    // nothing but the removals.
    delegate.reset();
    EXPECT_EQ(fake.log.calls(),
        (std::vector<std::string> {
            "notificationCenter.removeObserver NSWindowDidEnterFullScreenNotification nil",
            "notificationCenter.removeObserver NSWindowDidExitFullScreenNotification nil",
        }));
    // Nothing reaches the freed delegate.
    fake.notificationCenter.postNotificationNameObject("NSWindowDidEnterFullScreenNotification", nullptr);
    // No expectation follows the two posts: an observer left registered would be called here on
    // freed memory.
    fake.notificationCenter.postNotificationNameObject("NSWindowDidExitFullScreenNotification", nullptr);
}
