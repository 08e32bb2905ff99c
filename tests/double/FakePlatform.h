/*
 * Code under test calls these classes through the platform:: interfaces, while the test holds the
 * FakePlatform and uses the concrete types. Public fields serve both ways: some are answers to set
 * beforehand, such as the system version, the screen frame or the URL contents, and others collect
 * what was asked for. The fakes that take a CallLog share one, so the order of calls across
 * different services can be checked, while the system log, URL requests and notices are kept in
 * lists of their own. The clock and full-screen changes move only when the test says so.
 */
#pragma once
// The test double of the platform: every service, recording every call in
// one CallLog, with handles for a test to post notifications, resize the
// window, change the screen and the reported system version, and run the
// delayed performs. Constructing a FakePlatform installs it; destroying it
// puts back what was installed before.

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/FlashView.h"
#include "platform/Notices.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "platform/SystemServices.h"
#include "platform/URLLoading.h"
#include "platform/Window.h"
#include "platform/Workspace.h"
#include "tests/double/CallLog.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test_double {

// Keeps what the program writes to the system log apart from the CallLog, so a test can check
// messages without sorting them out from recorded calls.
class FakeLog final : public platform::SystemLog {
public:
    // Copies the text into a string, since a string_view does not keep the caller's characters
    // alive.
    void write(std::string_view text) override { lines.emplace_back(text); }
    bool writesAuthorDiagnostics() const override { return authorDiagnostics; }
    std::vector<std::string> lines;
    bool authorDiagnostics = false;
};

// Answers come from a DirectoryBundle on the given path; this class adds the log lines.
class FakeBundle final : public platform::Bundle {
public:
    FakeBundle(CallLog& log, std::string path) : m_log(log), m_directory(std::move(path)) { }
    std::string bundlePath() const override;
    std::optional<std::string> pathForResourceOfType(const std::string& name, const std::string& type) const override;
    std::optional<std::string> pathForResourceOfTypeInDirectory(const std::string& name, const std::string& type,
        const std::string& directory) const override;

private:
    CallLog& m_log;
    platform::DirectoryBundle m_directory;
};

class FakeURLLoader final : public platform::URLLoader {
public:
    std::optional<platform::Bytes> dataWithContentsOfURL(const platform::URL& url) override;
    std::map<std::string, platform::Bytes> contents; // by absolute URL text
    // In order of asking, with repeats and with URLs that had no contents. These requests do not
    // appear in the CallLog.
    std::vector<std::string> requests;
};

// Left open to derivation, unlike the other fakes here, with its fields protected for that
// purpose. It records changes but draws nothing.
class FakeView : public platform::View {
public:
    FakeView(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) { }
    // A view's own coordinates start at zero wherever it sits: a frame at {10,20} of 300 by 200
    // has bounds at {0,0} of 300 by 200.
    platform::Rect bounds() const override { return {{0, 0}, m_frame.size}; }
    platform::Rect frame() const override { return m_frame; }
    void setFrame(platform::Rect frame) override;
    void addSubview(platform::View& view) override;
    // For layout done by FakeWindow itself, so that a logged setFrame on the content view always
    // came from a caller.
    void setFrameQuietly(platform::Rect frame) { m_frame = frame; }
    const std::vector<platform::View*>& subviews() const { return m_subviews; }

protected:
    CallLog& m_log;
    std::string m_name;
    platform::Rect m_frame {};
    std::vector<platform::View*> m_subviews;
};

class FakeButton final : public platform::Button {
public:
    explicit FakeButton(CallLog& log) : m_log(log) { }
    void setEnabled(platform::BOOL enabled) override;
    platform::BOOL isEnabled() const override { return m_enabled; }

private:
    CallLog& m_log;
    platform::BOOL m_enabled = platform::YES;
};

// A window with a title bar of kTitleBarHeight points above its content.
class FakeWindow final : public platform::Window {
public:
    // Taken off the frame height to get the content height and added back by
    // frameRectForContentRect; both must use this one value to agree.
    static constexpr float kTitleBarHeight = 22;

    explicit FakeWindow(CallLog& log, platform::Rect frame);
    void setTitle(const std::string& title) override;
    std::string title() const override { return m_title; }
    void setBackgroundColor(platform::Color color) override;
    void setCollectionBehavior(std::uint32_t behavior) override;
    void setContentAspectRatio(platform::Size ratio) override;
    platform::Rect frame() const override;
    platform::Rect frameRectForContentRect(platform::Rect contentRect) const override;
    void setFrameDisplayAnimate(platform::Rect frame, platform::BOOL display, platform::BOOL animate) override;
    platform::View& contentView() override { return m_contentView; }
    void toggleFullScreen(const void* sender) override;
    void setShowsResizeIndicator(platform::BOOL shows) override;
    platform::Button* standardWindowButton(int button) override;
    void setDelegate(platform::WindowDelegate* delegate) override;

    // Test handles.
    // The user (or the window manager) resizes the window: the frame changes
    // and the delegate hears windowDidResize:.
    void userResize(platform::Rect frame);
    // Ends a system full-screen transition that toggleFullScreen: began (or
    // that the user began): the frame becomes the screen's (or the saved
    // one) and the did-enter / did-exit notification is posted.
    void completeSystemFullScreenTransition(platform::Rect screenFrame);
    // Already has its new value when the delegate hears the resize of a transition, because the
    // flag changes before the frame does.
    bool inSystemFullScreen() const { return m_systemFullScreen; }
    // Toggles asked for and not yet completed: one toggleFullScreen call makes this 1, and
    // completing the transition brings it back to 0.
    int pendingToggles() const { return m_pendingToggles; }
    platform::WindowDelegate* delegate() const { return m_delegate; }
    std::uint32_t collectionBehavior() const { return m_behavior; }
    platform::Size contentAspectRatio() const { return m_aspectRatio; }
    platform::Color backgroundColor() const { return m_background; }
    platform::BOOL showsResizeIndicator() const { return m_showsResizeIndicator; }
    FakeButton& zoomButton() { return m_zoomButton; }

private:
    void applyFrame(platform::Rect frame);

    CallLog& m_log;
    FakeView m_contentView;
    FakeButton m_zoomButton;
    // The outer frame, title bar included when there is one. The content view's frame is derived
    // from it and must change along with it.
    platform::Rect m_frame;
    // Meaningful only while m_systemFullScreen is true; written on entering and read on leaving.
    platform::Rect m_frameBeforeSystemFullScreen {};
    std::string m_title;
    platform::Color m_background {1, 1, 1, 1};
    std::uint32_t m_behavior = 0;
    platform::Size m_aspectRatio {};
    platform::BOOL m_showsResizeIndicator = platform::YES;
    // Not owned. It may be null, and each use checks for that; a delegate that dies before the
    // window must be unset first.
    platform::WindowDelegate* m_delegate = nullptr;
    // Decides which way the next completed transition goes and whether the content height loses
    // the title bar.
    bool m_systemFullScreen = false;
    int m_pendingToggles = 0;
};

class FakeScreen final : public platform::Screen {
public:
    platform::Rect frame() const override { return screenFrame; }
    // A test may change this at any time. Later frame() calls see the new value, but a window
    // already made keeps its frame.
    platform::Rect screenFrame {{0, 0}, {1920, 1080}};
};

class FakeNotificationCenter final : public platform::NotificationCenter {
public:
    explicit FakeNotificationCenter(CallLog& log) : m_log(log) { }
    void addObserverSelectorNameObject(const void* observer, platform::NotificationHandler selector,
        const std::string& name, const void* object) override;
    void removeObserverNameObject(const void* observer, const std::string& name, const void* object) override;
    void postNotificationNameObject(const std::string& name, const void* object) override;

private:
    CallLog& m_log;
    // A centre of its own, so observers registered in one test's fake are not carried over into
    // the next.
    platform::LocalNotificationCenter m_center;
};

class FakeSystem final : public platform::SystemServices {
public:
    explicit FakeSystem(CallLog& log) : m_log(log) { }
    platform::OSErr gestalt(platform::OSType selector, std::int32_t* response) override;
    platform::OSStatus setSystemUIMode(platform::SystemUIMode mode, platform::SystemUIOptions options) override;

    // With the defaults the program sees system 10.8. The values are read on each gestalt call, so
    // a change takes effect from the next query.
    std::int32_t major = 10;
    std::int32_t minor = 8;
    // Makes every selector fail, even the two that are known, whatever major and minor hold.
    bool versionQueryFails = false;
    platform::SystemUIMode uiMode = platform::kUIModeNormal;

private:
    CallLog& m_log;
};

class FakeWorkspace final : public platform::Workspace {
public:
    explicit FakeWorkspace(CallLog& log) : m_log(log) { }
    platform::BOOL openURL(const platform::URL& url) override;
    std::vector<std::string> opened;

private:
    CallLog& m_log;
};

// The notices asked for, in order; none is ever drawn.
class FakeNotices final : public platform::Notices {
public:
    void show(platform::Notice notice) override { shown.push_back(notice); }
    std::vector<platform::Notice> shown;
};

// Plays nothing: it keeps the last movie, URLs, variables and delegate it was given. The
// background colour, security and right-click settings are found only in the log.
class FakeFlashView final : public platform::ESFlashView {
public:
    FakeFlashView(CallLog& log, platform::Rect frame);
    platform::Rect bounds() const override { return {{0, 0}, m_frame.size}; }
    platform::Rect frame() const override { return m_frame; }
    void setFrame(platform::Rect frame) override;
    void addSubview(platform::View& view) override;
    void setBackgroundColor(platform::Color color) override;
    void setEnabledSecurity(platform::BOOL enabled) override;
    void setSendRightClick(platform::BOOL send) override;
    void setDelegate(platform::ESFlashViewDelegate* delegate) override;
    void loadMovieAtURLWithBaseURL(const platform::Bytes& movie, const platform::URL& movieURL,
        const platform::URL& baseURL) override;
    void setVariableToValue(const std::string& name, const std::string& value) override;
    void setCourseMovies(const std::shared_ptr<const platform::CourseMovies>& movies) override;

    platform::ESFlashViewDelegate* delegate() const { return m_delegate; }
    // Shares ownership, so the movies stay alive at least until the view is destroyed or given
    // others.
    std::shared_ptr<const platform::CourseMovies> courseMovies;
    // Holds the last value for each name, sorted by name; the order of setting and any replaced
    // values are in the log.
    std::map<std::string, std::string> variables;
    platform::Bytes loadedMovie;
    // Empty until the first load, which tells a view that never loaded apart from one given a
    // movie of zero bytes.
    std::optional<platform::URL> loadedMovieURL;
    std::optional<platform::URL> loadedBaseURL;

private:
    CallLog& m_log;
    platform::Rect m_frame;
    platform::ESFlashViewDelegate* m_delegate = nullptr;
};

// Plays both the player and its preferences, so one object holds the plug-in path and the list of
// views made.
class FakeFlashPlayer final : public platform::FlashPlayer, public platform::ESFIAPreferences {
public:
    explicit FakeFlashPlayer(CallLog& log) : m_log(log) { }
    platform::ESFIAPreferences& sharedPreferences() override;
    std::unique_ptr<platform::ESFlashView> createFlashView(platform::Rect frame) override;
    void setFlashPluginPath(const std::string& path) override;
    std::string flashPluginPath() const override { return m_pluginPath; }

    // The views made so far (owned by whoever asked for them).
    std::vector<FakeFlashView*> views;

private:
    CallLog& m_log;
    std::string m_pluginPath;
};

// Replaces the run loop with a clock that stands still between advanceTime calls, so delays cost a
// test no real time.
class FakeApplication final : public platform::Application {
public:
    explicit FakeApplication(CallLog& log) : m_log(log) { }
    void setDelegate(platform::ApplicationDelegate* delegate) override;
    platform::ApplicationDelegate* delegate() const override { return m_delegate; }
    void terminate(const void* sender) override;
    void performSelectorWithObjectAfterDelay(platform::Selector selector, double delay) override;
    platform::Window& makeMainWindow(platform::Rect frame) override;

    // Test handles.
    // Moves the clock on by SECONDS and sends every delayed perform now due, in order.
    void advanceTime(double seconds);
    double now() const { return m_now; }
    // A perform being sent is no longer counted, as it leaves the queue first.
    std::size_t pendingPerforms() const { return m_pending.size(); }
    bool terminated() const { return m_terminateCount > 0; }
    int terminateCount() const { return m_terminateCount; }
    const void* lastTerminateSender() const { return m_lastSender; }
    // Null until makeMainWindow is called. The application owns the window, and a second
    // makeMainWindow call replaces it.
    FakeWindow* mainWindow() { return m_window.get(); }

private:
    struct Pending {
        // A point on the m_now clock, not a delay: a delay of 2 asked for at time 3 is stored as
        // 5.
        double due;
        platform::Selector selector;
    };
    CallLog& m_log;
    platform::ApplicationDelegate* m_delegate = nullptr;
    std::unique_ptr<FakeWindow> m_window;
    // In order of scheduling, not of due time; advanceTime relies on this to settle ties.
    std::vector<Pending> m_pending;
    double m_now = 0;
    int m_terminateCount = 0;
    // Null both before any terminate call and after one without a sender; terminateCount() tells
    // the two apart.
    const void* m_lastSender = nullptr;
};

// The order of the members matters: the log comes before the fakes that refer to it, and the scope
// that installs them comes last.
class FakePlatform {
public:
    // BUNDLE_PATH: a folder laid out as a bundle (may be empty text for none).
    explicit FakePlatform(std::string bundlePath = {});
    ~FakePlatform();
    // The installed services point at this object's members, so a copy would not be the platform
    // in use. Declaring these also leaves the class without a move.
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // Adds more services (sound, audio) to those installed.
    platform::Services& installed() { return platform::services(); }

    // Declared first so that it is built before the fakes that take a reference to it and
    // destroyed after them.
    CallLog log;
    FakeLog systemLog;
    FakeBundle bundle;
    FakeURLLoader urlLoader;
    FakeApplication application;
    FakeNotificationCenter notificationCenter;
    FakeScreen screen;
    FakeSystem system;
    FakeWorkspace workspace;
    FakeFlashPlayer flashPlayer;
    FakeNotices notices;

private:
    // Declared last so that it is destroyed first: the earlier services are back in place before
    // the fakes go away.
    std::unique_ptr<platform::ScopedServices> m_scope;
};

} // namespace test_double
