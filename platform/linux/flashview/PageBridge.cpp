/*
 * Answers the page's requests by finding the endpoint in a fixed table and running its handler;
 * what the host must do about a report or a navigation follows the reply. Movie calls go to the
 * delegate and return its result. A variable reaches the page in one of three ways, chosen by the
 * call depth and the ready flag: with the outermost call's reply, with the reply to the ready
 * request, or by a script run at once.
 */
#include "platform/linux/flashview/PageBridge.h"

#include "platform/Result.h"
#include "platform/SystemLog.h"
#include "platform/linux/flashview/PageContract.h"
#include "platform/linux/flashview/SchemeResponse.h"

#include <algorithm>

namespace platform::linux_flashview {

namespace {

constexpr const char* kJSON = "application/json";

// The call that a request's body carries.
Result<BridgeCall> callOf(WebKitURISchemeRequest* request) { return parseBridgeCall(requestBody(request)); }

} // namespace

namespace endpoint = page_contract::endpoint;

const PageBridge::Route PageBridge::kRoutes[] = {
    {endpoint::kConfig, &PageBridge::answerConfig},
    {endpoint::kReady, &PageBridge::answerReady},
    {endpoint::kLog, &PageBridge::answerLog},
    {endpoint::kCall, &PageBridge::answerCall},
    {endpoint::kFSCommand, &PageBridge::answerFSCommand},
    {endpoint::kNavigate, &PageBridge::answerNavigate},
    {endpoint::kReceived, &PageBridge::answerReceived},
    {endpoint::kStopped, &PageBridge::answerStopped},
};

PageBridge::PageBridge(ESFlashView& view, ESFlashViewDelegate* const& delegate, Host host)
    : m_view(view)
    , m_delegate(delegate)
    , m_host(std::move(host))
{
}

void PageBridge::answer(WebKitURISchemeRequest* request, std::string_view endpoint)
{
    const auto* route = std::find_if(std::begin(kRoutes), std::end(kRoutes),
        [endpoint](const Route& candidate) { return candidate.endpoint == endpoint; });
    if (route == std::end(kRoutes)) {
        respondNotFound(request);
        return;
    }
    (this->*route->handler)(request);
}

void PageBridge::answerConfig(WebKitURISchemeRequest* request)
{
    respondWithText(request, m_host.configuration(), kJSON);
}

void PageBridge::answerReady(WebKitURISchemeRequest* request)
{
    // Set before the host hears of it, so that variables its ready function sets go straight to
    // the page instead of waiting for another ready request.
    m_pageReady = true;
    respondWithText(request, bridgeReply(Value::Null {}, m_waitingVariables), kJSON);
    // The reply is written by now; if kept, they would go out again with the next page's ready
    // request.
    m_waitingVariables.clear();
    m_host.ready();
}

void PageBridge::answerLog(WebKitURISchemeRequest* request)
{
    systemLog("Flash player: " + requestBody(request));
    respondWithText(request, "{}", kJSON);
}

void PageBridge::answerReceived(WebKitURISchemeRequest* request)
{
    // Answered first: the report changes nothing the page waits for.
    const std::string report = requestBody(request);
    respondWithText(request, "{}", kJSON);
    m_host.received(report);
}

void PageBridge::answerStopped(WebKitURISchemeRequest* request)
{
    auto stop = callOf(request);
    respondWithText(request, "{}", kJSON);
    // A report that cannot be read still counts as a stop.
    m_host.playerStopped(stop ? stop->name : "no reason given");
}

void PageBridge::answerNavigate(WebKitURISchemeRequest* request)
{
    auto call = callOf(request);
    if (!call) {
        respondNotFound(request);
        return;
    }
    // A missing target, one that is not a string, or another name such as "_blank" opens a new
    // window.
    std::int32_t target = kTargetNewWindow;
    if (!call->arguments.empty() && call->arguments[0].isString()) {
        const std::string& name = call->arguments[0].string();
        if (name.empty() || name == "_self" || name == "_top" || name == "_parent")
            target = kTargetThisView;
    }
    respondWithText(request, bridgeReply(Value::Null {}, {}), kJSON);
    m_host.navigate(call->name, target);
}

// Every call reaches the delegate whatever its name; the page turns the
// result into the call's value in the movie.
void PageBridge::answerCall(WebKitURISchemeRequest* request)
{
    answerDelegateCall(request, [this](ESFlashViewDelegate& delegate, const BridgeCall& call) {
        return delegate.flashViewCallFunctionWithArguments(m_view, call.name, call.arguments);
    });
}

void PageBridge::answerFSCommand(WebKitURISchemeRequest* request)
{
    answerDelegateCall(request, [this](ESFlashViewDelegate& delegate, const BridgeCall& call) {
        return delegate.flashViewInvokeFSCommandWithArguments(m_view, call.name, call.arguments);
    });
}

void PageBridge::answerDelegateCall(WebKitURISchemeRequest* request,
    const std::function<Value(ESFlashViewDelegate&, const BridgeCall&)>& callDelegate)
{
    auto call = callOf(request);
    if (!call) {
        respondNotFound(request);
        return;
    }
    // Held for the whole call: the delegate may turn the main loop.
    const HeldSchemeRequest held(request);
    Value result;
    // Calls can nest: while the delegate turns the main loop, a second call may be answered inside
    // the first, at depth 2.
    ++m_bridgeDepth;
    if (m_delegate)
        result = callDelegate(*m_delegate, *call);
    --m_bridgeDepth;
    VariableAssignments variables;
    // After a nested call the depth is still 1, so the variables stay for the outer reply. The
    // swap also empties the list for the next call, even if the page was lost.
    if (m_bridgeDepth == 0)
        variables.swap(m_replyVariables);
    // A page lost during the call waits for no answer.
    if (held.isWanted())
        respondWithText(request, bridgeReply(result, variables), kJSON);
}

void PageBridge::setVariableToValue(const std::string& name, const std::string& value)
{
    // The depth is tested first, so a variable set during a call goes with its reply whether or
    // not the page is ready. A name set twice is listed twice, in order.
    if (m_bridgeDepth > 0)
        m_replyVariables.emplace_back(name, value);
    else if (!m_pageReady)
        m_waitingVariables.emplace_back(name, value);
    else
        sendVariablesToPage({{name, value}});
}

void PageBridge::sendVariablesToPage(const VariableAssignments& variables)
{
    namespace global = page_contract::page_global;
    // The script tests for the host object first, so a page without it skips the call without an
    // error. The reply's JSON stands in the script as an object literal.
    const std::string host = "window." + std::string(global::kHost);
    m_host.runOnPage(host + " && " + host + "." + std::string(global::kSetVariables) + "("
        + bridgeReply(Value::Null {}, variables) + ".variables);");
}

} // namespace platform::linux_flashview
