#pragma once
// The view's side of the page bridge (flashplayer://bundle/_bridge/<name>):
// a table from each endpoint of PageContract.h to its handler, which reads
// the endpoint's message (BridgeMessages.h), and the variables the delegate
// sets, held until the page can take them. The bridge answers the page's
// configuration, ready, log, call and FS command endpoints itself; the
// view's other parts add the reports they take (addReport).
//
// Variables set while the page waits for a bridge reply go out with the
// reply (the movie is inside its call then and reads them straight after);
// those set before the page is ready wait for its ready call; any other
// goes to the page at once.

#include "platform/FlashView.h"
#include "platform/linux/flashview/BridgeMessages.h"
#include "platform/linux/flashview/PlayerPage.h"
#include "platform/linux/flashview/SchemeResponse.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::linux_flashview {

class PageBridge final : public PageLifecycleListener {
public:
    // What the bridge's own endpoints ask of the view around it.
    struct Host {
        // The configuration the page starts with, as JSON.
        std::function<std::string()> configuration;
        // The page's player is ready for the movie.
        std::function<void()> ready;
        // Runs SCRIPT on the page.
        std::function<void(const std::string& script)> runOnPage;
    };

    // VIEW is the one the delegate's calls name; DELEGATE is the view's
    // pointer, which it may change at any time.
    PageBridge(ESFlashView& view, ESFlashViewDelegate* const& delegate, Host host);

    // A report of the page to ENDPOINT: answered at once (the page waits for
    // nothing of it), then HANDLER takes its message. One whose message
    // cannot be read counts as UNREADABLE where that is given, and is
    // otherwise answered "not found" and goes no further.
    template<typename Message>
    void addReport(std::string_view endpoint, std::function<void(const Message&)> handler,
        std::optional<Message> unreadable = std::nullopt);

    void answer(WebKitURISchemeRequest* request, std::string_view endpoint);

    void setVariableToValue(const std::string& name, const std::string& value);
    // A new page is loading: variables wait for it to be ready.
    void pageStarts() override { m_pageReady = false; }
    // The page is lost: variables of a call in flight have no reply to go
    // out with.
    void pageLost() override { m_replyVariables.clear(); }

private:
    struct Route {
        std::string_view endpoint;
        std::function<void(WebKitURISchemeRequest*)> answer;
    };
    static constexpr const char* kJSON = "application/json";

    void answerConfig(WebKitURISchemeRequest* request);
    void answerReady(WebKitURISchemeRequest* request);
    // A call of the movie's to the delegate (CALL_DELEGATE makes it), answered
    // with its result and the variables set meanwhile.
    void answerDelegateCall(WebKitURISchemeRequest* request,
        const std::function<Value(ESFlashViewDelegate&, const FunctionCall&)>& callDelegate);
    void sendVariablesToPage(const VariableAssignments& variables);

    ESFlashView& m_view;
    ESFlashViewDelegate* const& m_delegate;
    Host m_host;
    std::vector<Route> m_routes;
    bool m_pageReady = false;
    int m_bridgeDepth = 0;
    VariableAssignments m_replyVariables;
    VariableAssignments m_waitingVariables;
};

template<typename Message>
void PageBridge::addReport(std::string_view endpoint, std::function<void(const Message&)> handler,
    std::optional<Message> unreadable)
{
    m_routes.push_back(
        {endpoint, [handler = std::move(handler), unreadable = std::move(unreadable)](WebKitURISchemeRequest* request) {
             Result<Message> message = readBridgeMessage<Message>(requestBody(request));
             if (!message && !unreadable) {
                 respondNotFound(request);
                 return;
             }
             respondWithText(request, "{}", kJSON);
             handler(message ? *message : *unreadable);
         }});
}

} // namespace platform::linux_flashview
