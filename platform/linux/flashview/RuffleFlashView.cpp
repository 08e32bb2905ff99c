#include "platform/linux/flashview/RuffleFlashView.h"

#include "platform/Application.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"
#include "platform/linux/flashview/CanvasDrawing.h"
#include "platform/linux/flashview/FlashRenderer.h"
#include "platform/linux/flashview/FlashSchemeURL.h"
#include "platform/linux/flashview/FlashWebContext.h"
#include "platform/linux/flashview/GLRendererProbe.h"
#include "platform/linux/flashview/Multisampling.h"
#include "platform/linux/flashview/PageConfiguration.h"
#include "platform/linux/flashview/PageContract.h"
#include "platform/linux/flashview/PlayerFiles.h"
#include "platform/linux/flashview/SchemeResponse.h"
#include "platform/linux/flashview/UserDataFolder.h"
#include "platform/linux/window/GtkContentView.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace platform::linux_flashview {

namespace {

// The player's page, in the player's folder.
const std::string& playerPageURL()
{
    static const std::string url = playerFolderURL() + "player.html";
    return url;
}

// Targets of a navigation as the delegate sees them.
constexpr std::int32_t kTargetThisView = 0;
constexpr std::int32_t kTargetNewWindow = 1;

// The movie's own window (none named, _self, _top, _parent), or another.
std::int32_t targetOfWindowName(const std::string& name)
{
    const bool own = name.empty() || name == "_self" || name == "_top" || name == "_parent";
    return own ? kTargetThisView : kTargetNewWindow;
}

// How long the page's start waits for the course's movies to be read; a
// course that takes longer is drawn by the faithful renderer. Reading a
// course costs some milliseconds a megabyte, and only until its answer is
// kept.
constexpr std::chrono::seconds kCourseReadingTime {2};

std::optional<std::string> courseDrawingCacheFile()
{
    Result<std::string> folder = userDataFolder(g_get_user_cache_dir(), kUserFolderName);
    if (!folder)
        return std::nullopt;
    return *folder + "/course-drawing";
}

bool environmentFlag(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value && std::string(value) != "0";
}

} // namespace

RuffleFlashView::RuffleFlashView(Rect frame, std::string pluginPath)
    : m_pluginPath(std::move(pluginPath))
    , m_frame(frame)
    , m_debugging(environmentFlag("GG_FLASH_VIEW_DEBUG"))
    , m_bridge(*this, m_delegate,
          {.configuration = [this] { return startingPageConfigurationJSON(); },
              .ready = [this] { m_page.ready(); },
              .runOnPage = [this](const std::string& script) { runOnPage(script); }})
    , m_streams(*this, m_delegate, m_bridge)
    , m_page({.loadPage = [this] { loadPlayerPage(); },
          .endWebProcess = [this] { webkit_web_view_terminate_web_process(m_webView); },
          .playerLost = [this](const std::string& what, bool comesBack) { lostThePlayer(what, comesBack); }})
{
    m_bridge.addReport<NavigateRequest>(page_contract::endpoint::kNavigate,
        [this](const NavigateRequest& request) { askNavigation(request.url, targetOfWindowName(request.target)); });
    // A stop whose reason cannot be read is a stop all the same.
    m_bridge.addReport<StopReport>(
        page_contract::endpoint::kStopped,
        [this](const StopReport& report) {
            m_page.playerStopped(report.reason.empty() ? "no reason given" : report.reason);
        },
        StopReport {});
    m_page.addListener(m_bridge);
    m_page.addListener(m_streams);
    m_readingPlayerModules = std::async(std::launch::async,
        [folder = std::filesystem::path(m_pluginPath) / "ruffle"] { return playerModulesIn(folder); });
    m_choosingRenderingPath = flashRenderingPathOfThisMachine();
    bool debugging = m_debugging;
    WebKitSettings* settings = webkit_settings_new_with_settings("enable-javascript", TRUE,
        // The player's getURL(..., "_blank") opens a window without a click.
        "javascript-can-open-windows-automatically", TRUE, "enable-developer-extras", debugging ? TRUE : FALSE,
        "enable-write-console-messages-to-stdout", debugging ? TRUE : FALSE, "enable-back-forward-navigation-gestures",
        FALSE, "media-playback-requires-user-gesture", FALSE, nullptr);
    m_engineAccelerates
        = webkit_settings_get_hardware_acceleration_policy(settings) != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    // Without this the page's AudioContext stays suspended and the movie is silent.
    WebKitWebsitePolicies* policies
        = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    m_webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", flashWebContext(), "settings",
        settings, "website-policies", policies, nullptr));
    g_object_ref_sink(m_webView);
    g_object_unref(settings);
    g_object_unref(policies);
    attachFlashView(m_webView, this);

    setBackgroundColor(m_background);
    g_signal_connect(m_webView, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(m_webView, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(m_webView, "context-menu", G_CALLBACK(onContextMenu), this);
    g_signal_connect(m_webView, "enter-fullscreen", G_CALLBACK(onEnterFullScreen), this);
    g_signal_connect(m_webView, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
}

RuffleFlashView::~RuffleFlashView()
{
    if (m_parent)
        m_parent->removeSubview(*this);
    g_signal_handlers_disconnect_by_data(m_webView, this);
    attachFlashView(m_webView, nullptr);
    webkit_web_view_try_close(m_webView);
    g_object_unref(m_webView);
}

void RuffleFlashView::setFrame(Rect frame)
{
    m_frame = frame;
    if (m_parent)
        m_parent->place(*this);
}

void RuffleFlashView::setBackgroundColor(Color color)
{
    m_background = color;
    GdkRGBA rgba {color.red, color.green, color.blue, 1.0};
    webkit_web_view_set_background_color(m_webView, &rgba);
}

void RuffleFlashView::loadMovieAtURLWithBaseURL(const Bytes& movie, const URL& movieURL, const URL& baseURL)
{
    auto base = flashSchemeURLForFileURL(baseURL.absoluteString());
    if (!base)
        base = flashSchemeURLForFileURL(movieURL.absoluteString());
    m_baseURL = base.value_or(std::string(kFlashSchemeOrigin) + "/");
    // The player names the movie (_url) by the URL it loads it from: the
    // scheme form of the movie's own file, so that URLs the movie builds
    // from it resolve where the movie lies.
    m_movieURL = flashSchemeURLForFile(movieURL.absoluteString())
                     .value_or(m_baseURL + lastPathComponent(movieURL.absoluteString()));
    auto movieRequest = URL::URLWithString(requestURLForPageURL(m_movieURL));
    m_streams.setMainMovie(movie, movieRequest ? movieRequest->path() : std::nullopt);
    const std::filesystem::path page = std::filesystem::path(m_pluginPath) / "player.html";
    if (!std::filesystem::is_regular_file(page))
        logMissingPlayerFile(page.string());
    if (m_choosingRenderingPath.valid())
        chooseRenderingPath(movie);
    m_page.load();
}

void RuffleFlashView::chooseRenderingPath(const Bytes& movie)
{
    m_renderingPath = withEngineAcceleration(m_choosingRenderingPath.get(), m_engineAccelerates,
        std::getenv(kFlashRendererVariable), std::getenv(kFlashCompositingVariable));
    m_choosingRenderingPath = {};
    // Without compositing the web engine paints the page on the CPU,
    // which a software GL would have done anyway, at several times the cost.
    if (!m_renderingPath.compositing)
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_webView),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    if (!m_renderingPath.rendererByCourse) {
        systemLog("Flash view: " + describeFlashRenderingPath(m_renderingPath));
        return;
    }
    m_readingCourse = startReadingCourseDrawingNeeds(movie, lastPathComponent(m_movieURL), m_courseMovies,
        courseDrawingCacheFile(), [](std::span<const std::uint8_t> read) { return whatCanvasCannotDraw(read); });
}

void RuffleFlashView::takeCourseDrawingNeeds()
{
    CourseDrawingNeeds needs {false, "the course's movies were not read in time"};
    if (m_readingCourse.answer.valid()
        && m_readingCourse.answer.wait_for(kCourseReadingTime) == std::future_status::ready) {
        try {
            CourseDrawingAnswer answer = m_readingCourse.answer.get();
            needs = std::move(answer.needs);
            if (answer.notKept)
                systemLog("Flash view: what the course's movies need is not kept: " + *answer.notKept);
        } catch (const std::exception& failure) {
            needs.reason = std::string("the course's movies could not be read: ") + failure.what();
        }
    } else if (m_readingCourse.stop) {
        *m_readingCourse.stop = true;
    }
    m_renderingPath = forCourse(m_renderingPath, needs);
    systemLog("Flash view: " + describeFlashRenderingPath(m_renderingPath) + ": " + needs.reason);
}

void RuffleFlashView::loadPlayerPage() { webkit_web_view_load_uri(m_webView, playerPageURL().c_str()); }

void RuffleFlashView::setVariableToValue(const std::string& name, const std::string& value)
{
    m_bridge.setVariableToValue(name, value);
}

void RuffleFlashView::runOnPage(const std::string& script)
{
    webkit_web_view_evaluate_javascript(m_webView, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr,
        nullptr, nullptr);
}

void RuffleFlashView::answerSchemeRequest(WebKitURISchemeRequest* request)
{
    // Written at once: the page's console lines come from the web process,
    // whose buffered output a killed process loses.
    if (m_debugging) {
        std::printf("Flash player request %.3f %s\n", double(g_get_real_time()) / 1e6,
            webkit_uri_scheme_request_get_uri(request));
        std::fflush(stdout);
    }
    FlashSchemeRequest target = classifyFlashSchemeURL(webkit_uri_scheme_request_get_uri(request));
    switch (target.kind) {
    case FlashSchemeRequest::Kind::PlayerFile:
        answerPlayerFile(request, m_pluginPath, target.target);
        return;
    case FlashSchemeRequest::Kind::Bridge:
        m_bridge.answer(request, target.target);
        return;
    case FlashSchemeRequest::Kind::Stream:
        m_streams.answer(request, target.target);
        return;
    case FlashSchemeRequest::Kind::Invalid:
        break;
    }
    respondNotFound(request);
}

std::string RuffleFlashView::startingPageConfigurationJSON()
{
    m_page.configurationAsked();
    if (m_readingPlayerModules.valid())
        m_playerModules = m_readingPlayerModules.get();
    if (m_renderingPath.rendererByCourse)
        takeCourseDrawingNeeds();
    return pageConfigurationJSON({.movieURL = m_movieURL,
        .baseURL = m_baseURL,
        .liveVariables = {std::begin(MovieStreams::kLiveVariables), std::end(MovieStreams::kLiveVariables)},
        .background = m_background,
        .enabledSecurity = bool(m_enabledSecurity),
        .sendRightClick = bool(m_sendRightClick),
        .renderer = m_renderingPath.renderer,
        .multisampleLimit = multisampleLimitFor(std::getenv(kFlashMultisamplingVariable)),
        .playerModules = m_playerModules});
}

void RuffleFlashView::askNavigation(const std::string& pageURL, std::int32_t target)
{
    auto url = URL::URLWithString(requestURLForPageURL(pageURL));
    if (!url || !m_delegate)
        return;
    std::int32_t policy = m_delegate->netscapeViewShouldLoadRequestOnTarget(*this, URLRequest {*url}, target);
    // 1: the user's browser shows it; 2 (or anything else): nowhere. The
    // view itself never leaves the player's page.
    if (policy == 1)
        Workspace::sharedWorkspace().openURL(*url);
}

gboolean RuffleFlashView::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
    gpointer data)
{
    auto* self = static_cast<RuffleFlashView*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    WebKitNavigationAction* action
        = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string text = uri ? uri : "";
    // The page loads when the view loads it, or when the engine reloads it
    // (its own reload, which a movie cannot ask for); a movie's navigation
    // to the page, however spelled, is one more navigation for the delegate.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && text == playerPageURL()
        && (self->m_page.admitsNavigationToThePage()
            || webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    self->askNavigation(text,
        type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? kTargetNewWindow : kTargetThisView);
    return TRUE;
}

GtkWidget* RuffleFlashView::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    static_cast<RuffleFlashView*>(data)->askNavigation(uri ? uri : "", kTargetNewWindow);
    return nullptr;
}

gboolean RuffleFlashView::onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    return TRUE;
}

gboolean RuffleFlashView::onEnterFullScreen(WebKitWebView*, gpointer)
{
    // Full screen is the application's to choose, through its window.
    return TRUE;
}

void RuffleFlashView::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    static_cast<RuffleFlashView*>(data)->m_page.webProcessEnded(reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API,
        reason == WEBKIT_WEB_PROCESS_CRASHED);
}

void RuffleFlashView::lostThePlayer(const std::string& what, bool comesBack)
{
    if (comesBack)
        systemLog("Flash player: " + what + "; starting the movie again");
    else
        systemLog("Flash player: " + what + ", " + std::to_string(PlayerRestarts::kMostCrashes)
            + " losses of the player within " + std::to_string(PlayerRestarts::kWindow.count()) + " s; quitting");
    // What the lost player had under way through the delegate (a recording)
    // ends with it, so that the movie starting afresh finds nothing running.
    if (m_delegate)
        m_delegate->flashViewDidLoseItsPlayer(*this);
    // A frozen or black screen would be all that is left to the child.
    // The end completes a recording as terminate: does.
    if (!comesBack)
        endApplication(1);
}

} // namespace platform::linux_flashview
