// Launch, main view and the application's end.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

#include "ContentKeyMaterial.h"
#include "platform/Bundle.h"
#include "platform/Data.h"
#include "platform/PathString.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "platform/SystemServices.h"
#include "platform/WindowNotifications.h"

#include <cstddef>
#include <optional>
#include <string>

platform::BOOL isLion = platform::NO;

namespace {

const char* const kWindowTitle = "Rhyme Rockets";
const char* const kMainMovieName = "GlyphGrove";
const char* const kMainMovieType = "swf";
const char* const kPlugInPathLion = "/Contents/PlugIns/Flash Player11.plugin";
const char* const kPlugInPathEarlier = "/Contents/PlugIns/Flash Player10.plugin";
constexpr platform::Size kContentAspectRatio {1024, 768};

// 10.8 and later; 10.7 is the last system without it.
bool isMountainLionOrLater(std::int32_t major, std::int32_t minor) { return major > 10 || (major == 10 && minor > 7); }

// The content area for a main screen this high: the largest 4:3 size that
// leaves room for the menu bar and title bar on the classic display sizes.
platform::Size contentSizeForScreenHeight(float height)
{
    if (height > 768)
        return {1024, 768};
    if (height > 600)
        return {800, 600};
    return {640, 480};
}

// The player resolves the movie's relative loads against the base URL, so it
// must name the folder itself: with its trailing separator.
platform::URL folderURLWithPath(const std::string& folder)
{
    return platform::URL::fileURLWithPath(folder.ends_with('/') ? folder : folder + "/");
}

} // namespace

GlyphGrove_Tuneup_SoundsAppDelegate::GlyphGrove_Tuneup_SoundsAppDelegate() = default;

GlyphGrove_Tuneup_SoundsAppDelegate::~GlyphGrove_Tuneup_SoundsAppDelegate() { dealloc(); }

void GlyphGrove_Tuneup_SoundsAppDelegate::awakeFromNib()
{
    // No object named: the window's own full-screen control and our requests
    // end in the same notifications, and there is only one window.
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.addObserverSelectorNameObject(
        static_cast<const void*>(this), [this](const platform::Notification& n) { willEnterFull(n); },
        platform::kDidEnterFullScreenNotification, nullptr);
    center.addObserverSelectorNameObject(
        static_cast<const void*>(this), [this](const platform::Notification& n) { didExitFull(n); },
        platform::kDidExitFullScreenNotification, nullptr);
    window->setTitle(kWindowTitle);
}

void GlyphGrove_Tuneup_SoundsAppDelegate::applicationDidFinishLaunching(const platform::Notification&)
{
    isFullScreen = platform::NO;
    window->setBackgroundColor(platform::Color::blackColor());
    std::string bundlePath = platform::mainBundle().bundlePath();

    // A selector that fails leaves its number at 0, which reads as an
    // earlier system.
    std::int32_t major = 0;
    std::int32_t minor = 0;
    platform::Gestalt(platform::gestaltSystemVersionMajor, &major);
    platform::Gestalt(platform::gestaltSystemVersionMinor, &minor);

    // Plain concatenation: the bundle path never ends in a separator.
    if (isMountainLionOrLater(major, minor)) {
        platform::ESFIAPreferences::sharedPreferences().setFlashPluginPath(bundlePath + kPlugInPathLion);
        isLion = platform::YES;
    } else {
        platform::ESFIAPreferences::sharedPreferences().setFlashPluginPath(bundlePath + kPlugInPathEarlier);
    }

    initGlyphGrove();
}

void GlyphGrove_Tuneup_SoundsAppDelegate::initGlyphGrove()
{
    gIsRecording = 0;

    // The key material is a build setting shared with the container tool,
    // compiled in as constant tables; it never appears in the source.
    static_assert(sizeof key1 == sizeof content_key_material::kKey);
    static_assert(sizeof iv1 == sizeof content_key_material::kIV);
    for (std::size_t i = 0; i < sizeof key1; ++i)
        key1[i] = content_key_material::kKey[i];
    for (std::size_t i = 0; i < sizeof iv1; ++i)
        iv1[i] = content_key_material::kIV[i];

    startMainApp();
}

void GlyphGrove_Tuneup_SoundsAppDelegate::startMainApp()
{
    window->setCollectionBehavior(platform::NSWindowCollectionBehaviorFullScreenPrimary);

    std::optional<std::string> moviePath = platform::mainBundle().pathForResourceOfType(kMainMovieName, kMainMovieType);
    std::optional<platform::URL> movieURL;
    std::optional<platform::URL> baseURL;
    if (moviePath) {
        movieURL = platform::URL::fileURLWithPath(*moviePath);
        baseURL = folderURLWithPath(platform::stringByDeletingLastPathComponent(*moviePath));
    }

    window->setContentAspectRatio(kContentAspectRatio);

    // Sized before full screen is entered, so that the frame emulated full
    // screen saves and later restores is this one.
    platform::Rect frame = window->frame();
    platform::Rect screenFrame = platform::Screen::mainScreen().frame();
    platform::Rect content {frame.origin, contentSizeForScreenHeight(screenFrame.size.height)};
    window->setFrameDisplayAnimate(window->frameRectForContentRect(content), platform::YES, platform::NO);

    // The index must be ready before the movie's first request.
    initMainApp();

    platform::View& contentView = window->contentView();
    flashView = platform::ESFlashView::initWithFrame(contentView.bounds());
    flashView->setBackgroundColor(platform::Color::blackColor());
    flashView->setEnabledSecurity(platform::NO);
    flashView->setSendRightClick(platform::YES);
    flashView->setDelegate(this);
    flashView->setCourseMovies(containerMovies());
    contentView.addSubview(*flashView);

    goFullScreenMode();

    // Without the movie there is nothing to play; the window stays black.
    std::optional<platform::Bytes> movie = movieURL ? platform::dataWithContentsOfURL(*movieURL) : std::nullopt;
    if (!movie) {
        platform::systemLog(std::string("main movie ") + kMainMovieName + "." + kMainMovieType + " could not be read");
        return;
    }
    flashView->loadMovieAtURLWithBaseURL(*movie, *movieURL, *baseURL);
}

platform::BOOL GlyphGrove_Tuneup_SoundsAppDelegate::applicationShouldTerminateAfterLastWindowClosed(
    platform::Application&)
{
    return platform::YES;
}

void GlyphGrove_Tuneup_SoundsAppDelegate::killApp() { platform::NSApp().terminate(static_cast<const void*>(this)); }

void GlyphGrove_Tuneup_SoundsAppDelegate::dealloc()
{
    // The process-wide delegate is never freed; a delegate of a shorter life
    // (as in tests) may outlive the platform's services.
    if (!platform::services().notificationCenter)
        return;
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.removeObserverNameObject(static_cast<const void*>(this), platform::kDidEnterFullScreenNotification, nullptr);
    center.removeObserverNameObject(static_cast<const void*>(this), platform::kDidExitFullScreenNotification, nullptr);
}
