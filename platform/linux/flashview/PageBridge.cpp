#include "platform/linux/flashview/PageBridge.h"

#include "platform/Result.h"
#include "platform/SystemLog.h"
#include "platform/linux/flashview/PageContract.h"

#include <algorithm>

namespace platform::linux_flashview {

namespace endpoint = page_contract::endpoint;

PageBridge::PageBridge(ESFlashView& view, ESFlashViewDelegate* const& delegate, Host host)
    : m_view(view)
    , m_delegate(delegate)
    , m_host(std::move(host))
{
    m_routes.push_back({endpoint::kConfig, [this](WebKitURISchemeRequest* request) { answerConfig(request); }});
    m_routes.push_back({endpoint::kReady, [this](WebKitURISchemeRequest* request) { answerReady(request); }});
    // Every call reaches the delegate whatever its name; the page turns the
    // result into the call's value in the movie.
    m_routes.push_back({endpoint::kCall, [this](WebKitURISchemeRequest* request) {
                            answerDelegateCall(request, [this](ESFlashViewDelegate& target, const FunctionCall& call) {
                                return target.flashViewCallFunctionWithArguments(m_view, call.name, call.arguments);
                            });
                        }});
    m_routes.push_back({endpoint::kFSCommand, [this](WebKitURISchemeRequest* request) {
                            answerDelegateCall(request, [this](ESFlashViewDelegate& target, const FunctionCall& call) {
                                return target.flashViewInvokeFSCommandWithArguments(m_view, call.name, call.arguments);
                            });
                        }});
    // Whatever reaches the log endpoint is logged, a line without its text
    // as well: nothing that reaches the bridge goes unseen.
    addReport<LogLine>(
        endpoint::kLog, [](const LogLine& line) { systemLog("Flash player: " + line.text); }, LogLine {});
}

void PageBridge::answer(WebKitURISchemeRequest* request, std::string_view endpoint)
{
    const auto route = std::find_if(m_routes.begin(), m_routes.end(),
        [endpoint](const Route& candidate) { return candidate.endpoint == endpoint; });
    if (route == m_routes.end()) {
        respondNotFound(request);
        return;
    }
    route->answer(request);
}

void PageBridge::answerConfig(WebKitURISchemeRequest* request)
{
    respondWithText(request, m_host.configuration(), kJSON);
}

void PageBridge::answerReady(WebKitURISchemeRequest* request)
{
    m_pageReady = true;
    respondWithText(request, writeBridgeMessage(BridgeReply {Value::Null {}, m_waitingVariables}), kJSON);
    m_waitingVariables.clear();
    m_host.ready();
}

void PageBridge::answerDelegateCall(WebKitURISchemeRequest* request,
    const std::function<Value(ESFlashViewDelegate&, const FunctionCall&)>& callDelegate)
{
    Result<FunctionCall> call = readBridgeMessage<FunctionCall>(requestBody(request));
    if (!call) {
        respondNotFound(request);
        return;
    }
    // Held for the whole call: the delegate may turn the main loop.
    const HeldSchemeRequest held(request);
    Value result;
    ++m_bridgeDepth;
    if (m_delegate)
        result = callDelegate(*m_delegate, *call);
    --m_bridgeDepth;
    VariableAssignments variables;
    if (m_bridgeDepth == 0)
        variables.swap(m_replyVariables);
    // A page lost during the call waits for no answer.
    if (held.isWanted())
        respondWithText(request, writeBridgeMessage(BridgeReply {result, variables}), kJSON);
}

void PageBridge::setVariableToValue(const std::string& name, const std::string& value)
{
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
    const std::string host = "window." + std::string(global::kHost);
    m_host.runOnPage(host + " && " + host + "." + std::string(global::kSetVariables) + "("
        + writeBridgeMessage(BridgeReply {Value::Null {}, variables}) + "."
        + std::string(page_contract::field::kVariables) + ");");
}

} // namespace platform::linux_flashview
