#pragma once
// ESFlashView on a WebKitGTK web view that runs Ruffle's web build.
//
// The page, the player and every movie come from the flashplayer scheme
// (FlashSchemeURL.h); nothing is fetched from outside the plug-in folder
// and the delegate. What the settings mean here:
//   background colour  the page's and the web view's colour, seen before
//                      the first frame and around the stage; the stage
//                      keeps the movie's own background colour
//   enabled security   YES keeps the movie inside the player: its
//                      networking is "internal", so it loads movies but
//                      makes no function calls, FS commands or
//                      navigations; NO lets all of them reach the delegate
//   send right click   YES gives right clicks to the movie (no context
//                      menu); NO shows the player's own menu. The web
//                      view's menu is never shown.
//   frame              the web view's place in the window's content view;
//                      the movie is scaled to fit it, aspect kept.

#include "platform/FlashView.h"
#include "platform/linux/flashview/CourseDrawing.h"
#include "platform/linux/flashview/FlashRenderer.h"
#include "platform/linux/flashview/FlashWebContext.h"
#include "platform/linux/flashview/MovieStreams.h"
#include "platform/linux/flashview/PageBridge.h"
#include "platform/linux/flashview/PlayerModules.h"
#include "platform/linux/flashview/PlayerPage.h"
#include "platform/linux/window/NativeView.h"

#include <webkit2/webkit2.h>

#include <future>
#include <string>
#include <vector>

namespace platform::linux_flashview {

class RuffleFlashView final : public ESFlashView, public linux_window::NativeView, public FlashSchemeHandler {
public:
    RuffleFlashView(Rect frame, std::string pluginPath);
    ~RuffleFlashView() override;
    RuffleFlashView(const RuffleFlashView&) = delete;
    RuffleFlashView& operator=(const RuffleFlashView&) = delete;

    // View
    Rect bounds() const override { return {{0, 0}, m_frame.size}; }
    Rect frame() const override { return m_frame; }
    void setFrame(Rect frame) override;
    void addSubview(View&) override { }

    // ESFlashView
    void setBackgroundColor(Color color) override;
    void setEnabledSecurity(BOOL enabled) override { m_enabledSecurity = enabled; }
    void setSendRightClick(BOOL send) override { m_sendRightClick = send; }
    void setDelegate(ESFlashViewDelegate* delegate) override { m_delegate = delegate; }
    void loadMovieAtURLWithBaseURL(const Bytes& movie, const URL& movieURL, const URL& baseURL) override;
    void setVariableToValue(const std::string& name, const std::string& value) override;
    void setCourseMovies(const std::shared_ptr<const CourseMovies>& movies) override { m_courseMovies = movies; }

    // NativeView
    GtkWidget* widget() const override { return GTK_WIDGET(m_webView); }
    Rect frameInParent() const override { return m_frame; }
    void setParent(linux_window::GtkContentView* parent) override { m_parent = parent; }

    // FlashSchemeHandler: a request of the page for a flashplayer URL.
    void answerSchemeRequest(WebKitURISchemeRequest* request) override;

private:
    // The configuration of a page that starts (the bridge's config
    // endpoint), as JSON.
    std::string startingPageConfigurationJSON();
    // Asks the delegate about a navigation of the page; policy 1 opens the
    // URL in the user's browser, any other leaves it.
    void askNavigation(const std::string& pageURL, std::int32_t target);
    void runOnPage(const std::string& script);
    // The machine's path, once its GL is known, before the page first loads;
    // where the renderer is the course's to decide, its movies (MOVIE the
    // main one) are read meanwhile.
    void chooseRenderingPath(const Bytes& movie);
    // The renderer the course's movies need, waited for (a bounded time)
    // when the page first asks for its configuration.
    void takeCourseDrawingNeeds();
    // The player's page, the main movie starting afresh.
    void loadPlayerPage();
    // The page's player is lost (WHAT says how): logged, and the delegate
    // told; when it does not come back the application ends (status 1).
    void lostThePlayer(const std::string& what, bool comesBack);

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
        gpointer self);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
    static gboolean onEnterFullScreen(WebKitWebView*, gpointer);
    static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

    WebKitWebView* m_webView;
    std::string m_pluginPath;
    Rect m_frame;
    bool m_debugging;
    // The player's modules, and so the one the page compiles before the
    // player asks when it remembers none: read on a worker thread while the
    // web process starts (a few milliseconds from a cold disk), taken when
    // the page asks for its configuration.
    std::future<std::vector<PlayerModule>> m_readingPlayerModules;
    std::vector<PlayerModule> m_playerModules;
    // How the page draws, chosen by the machine's GL on a worker thread
    // during the launch; taken before the page first loads.
    std::shared_future<FlashRenderingPath> m_choosingRenderingPath;
    FlashRenderingPath m_renderingPath;
    std::shared_ptr<const CourseMovies> m_courseMovies;
    CourseDrawingReading m_readingCourse;
    // Whether the web engine found GL it can accelerate with: its settings'
    // default policy, read before the view sets its own.
    bool m_engineAccelerates = true;
    linux_window::GtkContentView* m_parent = nullptr;
    ESFlashViewDelegate* m_delegate = nullptr;
    Color m_background = Color::blackColor();
    BOOL m_enabledSecurity = YES;
    BOOL m_sendRightClick = NO;
    std::string m_movieURL;
    std::string m_baseURL;
    PageBridge m_bridge;
    MovieStreams m_streams;
    PlayerPage m_page;
};

} // namespace platform::linux_flashview
