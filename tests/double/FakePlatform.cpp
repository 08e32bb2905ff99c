/*
 * Most methods here write one line of text to the shared CallLog and then keep the argument in a
 * field that a test can read back, so the log gives the order of calls and the fields give the
 * latest state. Window frames all pass through applyFrame, which also resizes the content view and
 * tells the delegate. Two things wait for the test: a full-screen toggle is only counted until
 * completeSystemFullScreenTransition, and a delayed perform stays queued until advanceTime reaches
 * it. The FakePlatform constructor ties the fakes together by installing their addresses as the
 * platform's services.
 */
#include "tests/double/FakePlatform.h"

#include "platform/WindowNotifications.h"

#include <algorithm>
#include <cstdio>

namespace test_double {

namespace {

std::string yesNo(platform::BOOL flag) { return flag ? "YES" : "NO"; }

// %g drops trailing zeros, so opaque white reads "{1,1,1,1}" and a half-transparent black
// "{0,0,0,0.5}". Four such numbers with their punctuation stay well under 96 characters.
std::string describe(platform::Color color)
{
    char text[96];
    std::snprintf(text, sizeof text, "{%g,%g,%g,%g}", double(color.red), double(color.green), double(color.blue),
        double(color.alpha));
    return text;
}

// A missing path reads "(none)", which keeps it apart from a path that was found but is empty.
std::string optionalPath(const std::optional<std::string>& path) { return path ? *path : "(none)"; }

} // namespace

// Bundle

std::string FakeBundle::bundlePath() const
{
    m_log.add("bundle.bundlePath");
    return m_directory.bundlePath();
}

std::optional<std::string> FakeBundle::pathForResourceOfType(const std::string& name, const std::string& type) const
{
    // The lookup comes before the log line because the line also carries its result.
    auto path = m_directory.pathForResourceOfType(name, type);
    m_log.add("bundle.pathForResourceOfType " + name + " " + type + " -> " + optionalPath(path));
    return path;
}

std::optional<std::string> FakeBundle::pathForResourceOfTypeInDirectory(const std::string& name,
    const std::string& type, const std::string& directory) const
{
    auto path = m_directory.pathForResourceOfTypeInDirectory(name, type, directory);
    m_log.add(
        "bundle.pathForResourceOfTypeInDirectory " + name + " " + type + " " + directory + " -> " + optionalPath(path));
    return path;
}

// URL loading

std::optional<platform::Bytes> FakeURLLoader::dataWithContentsOfURL(const platform::URL& url)
{
    // Recorded before the lookup, so a URL with no contents still shows up in requests.
    requests.push_back(url.absoluteString());
    // Uses find because operator[] would add an empty entry for a missing URL, and the next
    // request for it would then succeed.
    auto found = contents.find(url.absoluteString());
    if (found == contents.end())
        return std::nullopt;
    return found->second;
}

// Views

void FakeView::setFrame(platform::Rect frame)
{
    m_log.add(m_name + ".setFrame " + describe(frame));
    m_frame = frame;
}

void FakeView::addSubview(platform::View& view)
{
    m_log.add(m_name + ".addSubview");
    // Only the address is kept: the caller owns the view and must keep it alive while a test reads
    // subviews(). Adding the same view twice lists it twice.
    m_subviews.push_back(&view);
}

void FakeButton::setEnabled(platform::BOOL enabled)
{
    m_log.add("zoomButton.setEnabled " + yesNo(enabled));
    m_enabled = enabled;
}

// Window

FakeWindow::FakeWindow(CallLog& log, platform::Rect frame)
    : m_log(log)
    , m_contentView(log, "contentView")
    , m_zoomButton(log)
    , m_frame(frame)
{
    // Set quietly so that making a window logs no contentView.setFrame. A window frame of 800 by
    // 622 gives a content view of 800 by 600 at the origin.
    m_contentView.setFrameQuietly({{0, 0}, {frame.size.width, frame.size.height - kTitleBarHeight}});
}

void FakeWindow::setTitle(const std::string& title)
{
    m_log.add("window.setTitle " + title);
    m_title = title;
}

void FakeWindow::setBackgroundColor(platform::Color color)
{
    m_log.add("window.setBackgroundColor " + describe(color));
    m_background = color;
}

void FakeWindow::setCollectionBehavior(std::uint32_t behavior)
{
    m_log.add("window.setCollectionBehavior " + std::to_string(behavior));
    m_behavior = behavior;
}

void FakeWindow::setContentAspectRatio(platform::Size ratio)
{
    m_log.add("window.setContentAspectRatio " + describe(ratio));
    m_aspectRatio = ratio;
}

platform::Rect FakeWindow::frame() const
{
    // Reads of the frame are logged too, so the window's own methods use m_frame directly and
    // leave no extra lines.
    m_log.add("window.frame");
    return m_frame;
}

platform::Rect FakeWindow::frameRectForContentRect(platform::Rect contentRect) const
{
    m_log.add("window.frameRectForContentRect " + describe(contentRect));
    // The inverse of the content height worked out in the constructor: content of 640 by 480 needs
    // a frame of 640 by 502. The origin passes through unchanged.
    return {contentRect.origin, {contentRect.size.width, contentRect.size.height + kTitleBarHeight}};
}

void FakeWindow::setFrameDisplayAnimate(platform::Rect frame, platform::BOOL display, platform::BOOL animate)
{
    // The display and animate flags go no further than this line. The frame changes at once, and
    // any windowDidResize call is made before this method returns.
    m_log.add("window.setFrameDisplayAnimate " + describe(frame) + " " + yesNo(display) + " " + yesNo(animate));
    applyFrame(frame);
}

void FakeWindow::toggleFullScreen(const void* sender)
{
    // Logs only whether there was a sender, since an address would differ from run to run.
    m_log.add(std::string("window.toggleFullScreen ") + (sender ? "sender" : "nil"));
    ++m_pendingToggles;
}

void FakeWindow::setShowsResizeIndicator(platform::BOOL shows)
{
    m_log.add("window.setShowsResizeIndicator " + yesNo(shows));
    m_showsResizeIndicator = shows;
}

platform::Button* FakeWindow::standardWindowButton(int button)
{
    m_log.add("window.standardWindowButton " + std::to_string(button));
    // Any button but the zoom button gives null. The zoom button belongs to the window and dies
    // with it.
    return button == platform::NSWindowZoomButton ? &m_zoomButton : nullptr;
}

void FakeWindow::setDelegate(platform::WindowDelegate* delegate)
{
    m_log.add("window.setDelegate");
    m_delegate = delegate;
}

void FakeWindow::applyFrame(platform::Rect frame)
{
    // Must be worked out before m_frame is overwritten. Only a change of size counts: moving an
    // 800 by 622 window from {0,0} to {50,50} tells the delegate nothing.
    bool resized = frame.size != m_frame.size;
    m_frame = frame;
    // Full screen has no title bar, so callers that change m_systemFullScreen must do so before
    // calling here. At 1920 by 1080 the content is 1080 high in full screen and 1058 otherwise.
    float titleBar = m_systemFullScreen ? 0 : kTitleBarHeight;
    m_contentView.setFrameQuietly({{0, 0}, {frame.size.width, frame.size.height - titleBar}});
    // Comes last so that a delegate asking for the window or content frame sees the new values,
    // and may set another frame from within the call.
    if (resized && m_delegate)
        m_delegate->windowDidResize({platform::kDidResizeNotification, this});
}

void FakeWindow::userResize(platform::Rect frame)
{
    // The "(user)" prefix tells this resize apart from one made by the code under test, which logs
    // window.setFrameDisplayAnimate.
    m_log.add("(user) resize " + describe(frame));
    applyFrame(frame);
}

void FakeWindow::completeSystemFullScreenTransition(platform::Rect screenFrame)
{
    // Stops at zero because a transition the user began has no toggle to use up.
    m_pendingToggles = std::max(0, m_pendingToggles - 1);
    if (!m_systemFullScreen) {
        platform::Size size = screenFrame.size;
        // The delegate may choose a size other than the screen's. Without a delegate the window
        // fills the screen.
        if (m_delegate)
            size = m_delegate->windowWillUseFullScreenContentSize(*this, size);
        // Saved before applyFrame replaces m_frame, since leaving full screen restores exactly
        // this frame.
        m_frameBeforeSystemFullScreen = m_frame;
        m_systemFullScreen = true;
        applyFrame({screenFrame.origin, size});
        // Posted after applyFrame, so observers find the final frame, and any windowDidResize has
        // already been heard.
        platform::NotificationCenter::defaultCenter()
            .postNotificationNameObject(platform::kDidEnterFullScreenNotification, this);
    } else {
        // Cleared first so that applyFrame takes the title bar off the content height again. On
        // the way out screenFrame is not used.
        m_systemFullScreen = false;
        applyFrame(m_frameBeforeSystemFullScreen);
        platform::NotificationCenter::defaultCenter()
            .postNotificationNameObject(platform::kDidExitFullScreenNotification, this);
    }
}

// Notification centre

void FakeNotificationCenter::addObserverSelectorNameObject(const void* observer, platform::NotificationHandler selector,
    const std::string& name, const void* object)
{
    m_log.add("notificationCenter.addObserver " + name + (object ? " object" : " nil"));
    // Registration and matching are left to m_center; this class only adds the log line.
    m_center.addObserverSelectorNameObject(observer, std::move(selector), name, object);
}

void FakeNotificationCenter::removeObserverNameObject(const void* observer, const std::string& name, const void* object)
{
    m_log.add("notificationCenter.removeObserver " + name + (object ? " object" : " nil"));
    m_center.removeObserverNameObject(observer, name, object);
}

void FakeNotificationCenter::postNotificationNameObject(const std::string& name, const void* object)
{
    // Logged before forwarding, so whatever the handlers log during the post follows this line.
    m_log.add("notificationCenter.post " + name);
    m_center.postNotificationNameObject(name, object);
}

// System

platform::OSErr FakeSystem::gestalt(platform::OSType selector, std::int32_t* response)
{
    // Unpacks the selector into its four characters, high byte first, with a closing zero:
    // 0x73797331 becomes "sys1".
    const char code[5] = {char(selector >> 24), char(selector >> 16), char(selector >> 8), char(selector), 0};
    m_log.add(std::string("Gestalt ") + code);
    // On this path and for an unknown selector *response is left untouched, so a caller must check
    // the result before reading it.
    if (versionQueryFails)
        return -5551; // gestaltUndefSelectorErr
    if (selector == platform::gestaltSystemVersionMajor)
        *response = major;
    else if (selector == platform::gestaltSystemVersionMinor)
        *response = minor;
    else
        return -5551;
    return 0;
}

platform::OSStatus FakeSystem::setSystemUIMode(platform::SystemUIMode mode, platform::SystemUIOptions options)
{
    m_log.add("SetSystemUIMode " + std::to_string(mode) + " " + std::to_string(options));
    // Only the mode is kept; the options can be read from the log line alone.
    uiMode = mode;
    return 0;
}

// Workspace

platform::BOOL FakeWorkspace::openURL(const platform::URL& url)
{
    m_log.add("workspace.openURL " + url.absoluteString());
    // Nothing is opened. The URL is noted and the answer is YES whatever it is.
    opened.push_back(url.absoluteString());
    return platform::YES;
}

// Flash view

FakeFlashView::FakeFlashView(CallLog& log, platform::Rect frame) : m_log(log), m_frame(frame) { }

void FakeFlashView::setFrame(platform::Rect frame)
{
    m_log.add("flashView.setFrame " + describe(frame));
    m_frame = frame;
}

// Unlike FakeView, this keeps no list of subviews; the call shows only in the log.
void FakeFlashView::addSubview(platform::View&) { m_log.add("flashView.addSubview"); }

void FakeFlashView::setBackgroundColor(platform::Color color)
{
    m_log.add("flashView.setBackgroundColor " + describe(color));
}

void FakeFlashView::setEnabledSecurity(platform::BOOL enabled)
{
    m_log.add("flashView.setEnabledSecurity " + yesNo(enabled));
}

void FakeFlashView::setSendRightClick(platform::BOOL send) { m_log.add("flashView.setSendRightClick " + yesNo(send)); }

void FakeFlashView::setDelegate(platform::ESFlashViewDelegate* delegate)
{
    m_log.add("flashView.setDelegate");
    m_delegate = delegate;
}

void FakeFlashView::loadMovieAtURLWithBaseURL(const platform::Bytes& movie, const platform::URL& movieURL,
    const platform::URL& baseURL)
{
    // Logs the movie's size in bytes instead of its contents, which a test can compare through
    // loadedMovie.
    m_log.add("flashView.loadMovieAtURLWithBaseURL " + std::to_string(movie.size()) + " " + movieURL.absoluteString()
        + " " + baseURL.absoluteString());
    loadedMovie = movie;
    loadedMovieURL = movieURL;
    loadedBaseURL = baseURL;
}

void FakeFlashView::setVariableToValue(const std::string& name, const std::string& value)
{
    m_log.add("flashView.setVariableToValue " + name + " " + value);
    variables[name] = value;
}

void FakeFlashView::setCourseMovies(const std::shared_ptr<const platform::CourseMovies>& movies)
{
    // Null is accepted: it logs "nil" and clears courseMovies.
    m_log.add(std::string("flashView.setCourseMovies ") + (movies ? movies->sourcePath() : "nil"));
    courseMovies = movies;
}

platform::ESFIAPreferences& FakeFlashPlayer::sharedPreferences()
{
    m_log.add("ESFIAPreferences.sharedPreferences");
    // The player is its own preferences object, so a plug-in path set through the result is the
    // one flashPluginPath() returns.
    return *this;
}

std::unique_ptr<platform::ESFlashView> FakeFlashPlayer::createFlashView(platform::Rect frame)
{
    m_log.add("ESFlashView.initWithFrame " + describe(frame));
    auto view = std::make_unique<FakeFlashView>(m_log, frame);
    // The raw pointer is noted before ownership passes to the caller. It is not removed when the
    // view is destroyed, so a test may follow it only while the owner still holds the view.
    views.push_back(view.get());
    return view;
}

void FakeFlashPlayer::setFlashPluginPath(const std::string& path)
{
    m_log.add("ESFIAPreferences.setFlashPluginPath " + path);
    m_pluginPath = path;
}

// Application

void FakeApplication::setDelegate(platform::ApplicationDelegate* delegate)
{
    m_log.add("application.setDelegate");
    m_delegate = delegate;
}

void FakeApplication::terminate(const void* sender)
{
    m_log.add(std::string("application.terminate ") + (sender ? "sender" : "nil"));
    ++m_terminateCount;
    m_lastSender = sender;
    // The process goes on running after this. The count and sender are set first, so code run from
    // here already finds terminated() true.
    platform::prepareForTermination();
}

void FakeApplication::performSelectorWithObjectAfterDelay(platform::Selector selector, double delay)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", delay);
    // The name must be read before the selector is moved into the queue below.
    m_log.add("performSelectorWithObjectAfterDelay " + selector.name + " " + text);
    m_pending.push_back({m_now + delay, std::move(selector)});
}

platform::Window& FakeApplication::makeMainWindow(platform::Rect frame)
{
    m_log.add("application.makeMainWindow " + describe(frame));
    // Replaces any earlier window, which is destroyed here, so references and mainWindow()
    // pointers to it become invalid.
    m_window = std::make_unique<FakeWindow>(m_log, frame);
    return *m_window;
}

void FakeApplication::advanceTime(double seconds)
{
    // With performs due at 1 and 3, advancing from 0 by 2 sends the first with the clock at 1. If
    // that one schedules another with a delay of 0.5, it is due at 1.5 and is sent in the same
    // call; the clock then ends at 2.
    double until = m_now + seconds;
    for (;;) {
        // Searched afresh on each pass because a sent selector may queue more. min_element gives
        // the first of equal times, so performs due together go in the order they were scheduled.
        auto next = std::min_element(m_pending.begin(), m_pending.end(),
            [](const Pending& a, const Pending& b) { return a.due < b.due; });
        // A perform due exactly at the end time is still sent.
        if (next == m_pending.end() || next->due > until)
            break;
        // Set to the due time before sending, so delays asked for by the selector count from then
        // and not from the end of the advance.
        m_now = next->due;
        // Moved out and erased before it is sent: sending may add to m_pending, which can
        // invalidate the iterator.
        platform::Selector selector = std::move(next->selector);
        m_pending.erase(next);
        m_log.add("(run loop) " + selector.name);
        selector.send();
    }
    m_now = until;
}

// The whole platform

FakePlatform::FakePlatform(std::string bundlePath)
    : bundle(log, std::move(bundlePath))
    , application(log)
    , notificationCenter(log)
    , system(log)
    , workspace(log)
    , flashPlayer(log)
{
    platform::Services fake;
    fake.log = &systemLog;
    fake.mainBundle = &bundle;
    fake.urlLoader = &urlLoader;
    fake.application = &application;
    fake.notificationCenter = &notificationCenter;
    fake.mainScreen = &screen;
    fake.system = &system;
    fake.workspace = &workspace;
    fake.flashPlayer = &flashPlayer;
    fake.notices = &notices;
    // Installed last, once every pointer above is set.
    m_scope = std::make_unique<platform::ScopedServices>(fake);
}

FakePlatform::~FakePlatform() = default;

} // namespace test_double
