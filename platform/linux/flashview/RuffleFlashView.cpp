#include "platform/linux/flashview/RuffleFlashView.h"

#include "platform/SystemLog.h"
#include "platform/Workspace.h"
#include "platform/linux/flashview/BridgeEndpoints.h"
#include "platform/linux/flashview/ChunkInputStream.h"
#include "platform/linux/flashview/FlashRenderer.h"
#include "platform/linux/flashview/FlashSchemeURL.h"
#include "platform/linux/flashview/FlashWebContext.h"
#include "platform/linux/flashview/GLRendererProbe.h"
#include "platform/linux/flashview/HostMovieAction.h"
#include "platform/linux/flashview/PlayerModules.h"
#include "platform/linux/flashview/SchemeResponse.h"
#include "platform/linux/flashview/StreamingPluginStream.h"
#include "platform/linux/flashview/SwfActionInjector.h"
#include "platform/linux/window/GtkContentView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform::linux_desktop {

namespace {

constexpr const char* kPageURL = "flashplayer://bundle/_player/player.html";
// Targets of a navigation as the delegate sees them.
constexpr std::int32_t kTargetThisView = 0;
constexpr std::int32_t kTargetNewWindow = 1;
// Variables the movie reads straight after the call that sets them.
constexpr std::string_view kLiveVariables[] = {kFlashLipSyncVariable};
// A page that reports what it has received of a movie (the request says so)
// is sent at most this far ahead of its report: the bytes between lie in the
// web engine's buffers, out of this side's sight, and would otherwise pile
// up there while the page is slower than the container.
constexpr const char* kReportsReceivedHeader = "X-Reports-Received";
constexpr const char* kStreamNumberHeader = "X-Stream-Number";
// A request for a player file that the page only guesses is there (the
// module it remembers from an older player, say): its absence is no fault.
constexpr const char* kGuessHeader = "X-Player-File-Guess";
constexpr std::size_t kPageWindow = 8 << 20;

bool environmentFlag(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value && std::string(value) != "0";
}

std::string hexColor(Color color)
{
    auto channel = [](float c) { return int(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color.red), channel(color.green), channel(color.blue));
    return text;
}

// PATH inside FOLDER, or none for a path that would lead out of it.
std::optional<std::filesystem::path> fileInside(const std::string& folder, const std::string& path)
{
    std::filesystem::path relative(path);
    if (relative.is_absolute())
        return std::nullopt;
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    return std::filesystem::path(folder) / relative;
}

void logMissingPlayerFile(const std::string& path) { systemLog("Flash player file missing: " + path); }

std::string jsonStringOrNull(const std::optional<std::string>& text)
{
    return text ? jsonStringLiteral(*text) : "null";
}

template<typename Names>
std::string jsonStringArray(const Names& names)
{
    std::string items;
    for (std::string_view name : names)
        items += (items.empty() ? "" : ",") + jsonStringLiteral(name);
    return "[" + items + "]";
}

} // namespace

RuffleFlashView::RuffleFlashView(Rect frame, std::string pluginPath)
    : m_pluginPath(std::move(pluginPath))
    , m_frame(frame)
    , m_debugging(environmentFlag("GG_FLASH_VIEW_DEBUG"))
{
    m_readingPlayerModules = std::async(std::launch::async,
        [folder = std::filesystem::path(m_pluginPath) / "ruffle"] { return playerModulesIn(folder); });
    m_choosingRenderingPath = flashRenderingPathOfThisMachine();
    bool debugging = m_debugging;
    WebKitSettings* settings = webkit_settings_new_with_settings("enable-javascript", TRUE,
        // The player's getURL(..., "_blank") opens a window without a click.
        "javascript-can-open-windows-automatically", TRUE, "enable-developer-extras", debugging ? TRUE : FALSE,
        "enable-write-console-messages-to-stdout", debugging ? TRUE : FALSE, "enable-back-forward-navigation-gestures",
        FALSE, "media-playback-requires-user-gesture", FALSE, nullptr);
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
    // Ruffle has no SetVariable of its own: the movie gets one (AS2 only).
    m_preparedMovie = std::async(std::launch::async,
        [movie] { return withSetVariableCallback(movie, kLiveVariables).value_or(movie); });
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
    m_moviePath = movieRequest ? movieRequest->path() : std::nullopt;
    const std::filesystem::path page = std::filesystem::path(m_pluginPath) / "player.html";
    if (!std::filesystem::is_regular_file(page))
        logMissingPlayerFile(page.string());
    loadPlayerPage();
}

void RuffleFlashView::loadPlayerPage()
{
    if (m_choosingRenderingPath.valid()) {
        m_renderingPath = m_choosingRenderingPath.get();
        m_choosingRenderingPath = {};
        systemLog("Flash view: " + describeFlashRenderingPath(m_renderingPath));
        // Without compositing the web engine paints the page on the CPU,
        // which a software GL would have done anyway, at several times the cost.
        if (!m_renderingPath.compositing)
            webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_webView),
                WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    m_pageReady = false;
    m_movieServed = false;
    webkit_web_view_load_uri(m_webView, kPageURL);
}

void RuffleFlashView::setVariableToValue(const std::string& name, const std::string& value)
{
    if (m_bridgeDepth > 0)
        m_replyVariables.emplace_back(name, value);
    else if (!m_pageReady)
        m_waitingVariables.emplace_back(name, value);
    else
        sendVariablesToPage({{name, value}});
}

void RuffleFlashView::sendVariablesToPage(const VariableAssignments& variables)
{
    std::string script = "window.glyphGroveHost && window.glyphGroveHost.setVariables(";
    script += bridgeReply(Value::Null {}, variables);
    script += ".variables);";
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
        answerPlayerFile(request, target.target);
        return;
    case FlashSchemeRequest::Kind::Bridge:
        answerBridge(request, target.target);
        return;
    case FlashSchemeRequest::Kind::Stream:
        answerStream(request, target.target);
        return;
    case FlashSchemeRequest::Kind::Invalid:
        break;
    }
    respondNotFound(request);
}

void RuffleFlashView::answerPlayerFile(WebKitURISchemeRequest* request, const std::string& path)
{
    auto file = fileInside(m_pluginPath, path);
    gchar* contents = nullptr;
    gsize length = 0;
    if (!file || !g_file_get_contents(file->c_str(), &contents, &length, nullptr)) {
        // Without its files the player shows nothing at all: the log says why.
        if (requestHeader(request, kGuessHeader) != "1")
            logMissingPlayerFile(file ? file->string() : path);
        respondNotFound(request);
        return;
    }
    // As read: the player's module is some 14 MB, and the page waits for it.
    respondWithGBytes(request, g_bytes_new_take(contents, length), contentTypeForPath(path));
}

std::string RuffleFlashView::configJSON()
{
    if (m_readingPlayerModules.valid())
        m_playerModules = m_readingPlayerModules.get();
    std::vector<std::string> modules;
    for (const PlayerModule& module : m_playerModules)
        modules.push_back(module.fileName);
    return "{\"movieURL\":" + jsonStringLiteral(m_movieURL) + ",\"base\":" + jsonStringLiteral(m_baseURL)
        + ",\"liveVariables\":" + jsonStringArray(kLiveVariables)
        + ",\"hostVariableFunction\":" + jsonStringLiteral(kHostVariableFunctionName)
        + ",\"backgroundColor\":" + jsonStringLiteral(hexColor(m_background))
        + ",\"allowNetworking\":" + (m_enabledSecurity ? "\"internal\"" : "\"all\"")
        + ",\"contextMenu\":" + (m_sendRightClick ? "\"off\"" : "\"rightClickOnly\"") + ",\"renderer\":"
        + jsonStringOrNull(m_renderingPath.renderer) + ",\"playerModules\":" + jsonStringArray(modules)
        + ",\"likeliestPlayerModule\":" + jsonStringOrNull(likeliestPlayerModule(m_playerModules)) + "}";
}

// Compared as paths: the web engine may write the URL's escapes otherwise.
bool RuffleFlashView::isMainMovie(const std::string& requestURL) const
{
    auto url = URL::URLWithString(requestURL);
    return m_moviePath && url && url->isFileURL() && url->path() == m_moviePath;
}

const Bytes& RuffleFlashView::preparedMovie()
{
    if (m_preparedMovie.valid())
        m_movie = m_preparedMovie.get();
    return m_movie;
}

void RuffleFlashView::answerBridge(WebKitURISchemeRequest* request, const std::string& endpoint)
{
    if (endpoint == bridge_endpoint::kConfig) {
        // A page starting afresh: its player loads the main movie again.
        m_movieServed = false;
        respondWithText(request, configJSON(), "application/json");
        return;
    }
    if (endpoint == bridge_endpoint::kReady) {
        m_pageReady = true;
        respondWithText(request, bridgeReply(Value::Null {}, m_waitingVariables), "application/json");
        m_waitingVariables.clear();
        return;
    }
    if (endpoint == bridge_endpoint::kReceived) {
        noteReceived(request);
        return;
    }
    if (endpoint == bridge_endpoint::kLog) {
        systemLog("Flash player: " + requestBody(request));
        respondWithText(request, "{}", "application/json");
        return;
    }
    if (endpoint == bridge_endpoint::kStopped) {
        auto stop = parseBridgeCall(requestBody(request));
        respondWithText(request, "{}", "application/json");
        // After a trap, the next player started in the same web process
        // trapped far more often (3 starts of 15, against none of 15 in a
        // new process): the page starts again in a new one.
        startAgainAfterLosingThePlayer("the player stopped (" + (stop ? stop->name : "no reason given") + ")", true);
        return;
    }
    auto call = parseBridgeCall(requestBody(request));
    if (!call
        || (endpoint != bridge_endpoint::kCall && endpoint != bridge_endpoint::kFSCommand
            && endpoint != bridge_endpoint::kNavigate)) {
        respondNotFound(request);
        return;
    }
    if (endpoint == bridge_endpoint::kNavigate) {
        std::int32_t target = kTargetNewWindow;
        if (!call->arguments.empty() && call->arguments[0].isString()) {
            const std::string& name = call->arguments[0].string();
            if (name.empty() || name == "_self" || name == "_top" || name == "_parent")
                target = kTargetThisView;
        }
        respondWithText(request, bridgeReply(Value::Null {}, {}), "application/json");
        askNavigation(call->name, target);
        return;
    }

    Value result;
    ++m_bridgeDepth;
    if (m_delegate) {
        // Every call reaches the delegate whatever its name; the page turns
        // the result into the call's value in the movie.
        if (endpoint == bridge_endpoint::kCall)
            result = m_delegate->flashViewCallFunctionWithArguments(*this, call->name, call->arguments);
        else
            result = m_delegate->flashViewInvokeFSCommandWithArguments(*this, call->name, call->arguments);
    }
    --m_bridgeDepth;
    VariableAssignments variables;
    if (m_bridgeDepth == 0)
        variables.swap(m_replyVariables);
    respondWithText(request, bridgeReply(result, variables), "application/json");
}

void RuffleFlashView::answerStream(WebKitURISchemeRequest* request, const std::string& requestURL)
{
    // The player's load of the main movie; later loads of the same URL are
    // the movie's own and go to the delegate like any other.
    if (!m_movieServed && isMainMovie(requestURL)) {
        m_movieServed = true;
        respondWithBytes(request, preparedMovie(), "application/x-shockwave-flash");
        return;
    }
    auto url = URL::URLWithString(requestURL);
    if (!url || !m_delegate) {
        respondNotFound(request);
        return;
    }
    // The page gets the response when the delegate opens the stream and
    // reads each block as it comes; the delegate, whose call holds the main
    // loop, turns it while the page is behind.
    ChunkQueue::Reference queue(ChunkQueue::create());
    std::optional<std::uint64_t> reportNumber;
    const bool pageReports = requestHeader(request, kReportsReceivedHeader) == "1";
    auto answer = [&](const URLResponse& response) {
        ResponseHeaders headers;
        // A body that fits the window needs no reports (and the page is spared
        // the work of counting it).
        const std::int64_t length = response.expectedContentLength;
        if (pageReports && (length < 0 || std::uint64_t(length) > kPageWindow)) {
            queue->limitReadingAhead(kPageWindow);
            reportNumber = ++m_lastStreamNumber;
            m_reportedStreams[*reportNumber] = queue.get();
            headers.emplace_back(kStreamNumberHeader, std::to_string(*reportNumber));
        }
        GInputStream* body = chunkInputStreamNew(*queue);
        respondWithStream(request, body, response.expectedContentLength,
            response.MIMEType.value_or(contentTypeForPath(requestURL)), headers);
        g_object_unref(body);
    };
    auto waitForRoom = [](ChunkQueue& full) {
        if (!turnMainLoopUntilRoom(full))
            systemLog("Flash player: a movie's reader stopped reading; the rest of the movie is dropped");
    };
    StreamingPluginStream stream(*url, *queue, answer, waitForRoom);
    m_delegate->netscapeViewLoadStream(*this, stream);
    if (reportNumber) {
        // What is left is a few chunks at most: it goes without reports.
        m_reportedStreams.erase(*reportNumber);
        queue->stopLimitingReading();
    }
    if (!stream.wasStarted()) {
        respondNotFound(request);
        return;
    }
    stream.delegateReturned();
}

void RuffleFlashView::noteReceived(WebKitURISchemeRequest* request)
{
    // {"name": stream number, "arguments": [bytes received]}
    auto report = parseBridgeCall(requestBody(request));
    respondWithText(request, "{}", "application/json");
    if (!report || report->arguments.empty() || !report->arguments[0].isNumber())
        return;
    const std::uint64_t number = std::strtoull(report->name.c_str(), nullptr, 10);
    auto found = m_reportedStreams.find(number);
    if (found != m_reportedStreams.end())
        found->second->consumerReceived(std::uint64_t(std::max(0.0, report->arguments[0].number())));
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
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && text == kPageURL) {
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
    auto* self = static_cast<RuffleFlashView*>(data);
    if (self->m_replacingWebProcess && reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        // Ended by this view, the loss already counted and logged.
        self->m_replacingWebProcess = false;
        self->loadPlayerPage();
        return;
    }
    self->startAgainAfterLosingThePlayer(std::string("the web process ")
            + (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "was ended"),
        false);
}

void RuffleFlashView::startAgainAfterLosingThePlayer(const std::string& what, bool inNewProcess)
{
    if (!m_restarts.restartAfterCrashAt(PlayerRestarts::Clock::now())) {
        // A frozen or black screen would be all that is left to the child.
        systemLog("Flash player: " + what + " " + std::to_string(PlayerRestarts::kMostCrashes) + " times within "
            + std::to_string(PlayerRestarts::kWindow.count()) + " s; quitting");
        std::fflush(nullptr);
        std::exit(1);
    }
    systemLog("Flash player: " + what + "; starting the movie again");
    // Variables the page had not taken yet are lost with it; those of a
    // bridge call in flight have no reply to go out with.
    m_replyVariables.clear();
    if (inNewProcess) {
        m_replacingWebProcess = true;
        webkit_web_view_terminate_web_process(m_webView);
        return;
    }
    loadPlayerPage();
}

} // namespace platform::linux_desktop
