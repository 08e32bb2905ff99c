#pragma once
// The view's side of the page bridge (flashplayer://bundle/_bridge/<name>):
// a table from each endpoint of PageContract.h to its handler, and the
// variables the delegate sets, held until the page can take them.
//
// Variables set while the page waits for a bridge reply go out with the
// reply (the movie is inside its call then and reads them straight after);
// those set before the page is ready wait for its ready call; any other
// goes to the page at once.

#include "platform/FlashView.h"
#include "platform/linux/flashview/BridgeMessages.h"
#include "platform/linux/flashview/PlayerPage.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::linux_flashview {

class PageBridge final : public PageLifecycleListener {
public:
    // What the bridge's endpoints ask of the view around it.
    struct Host {
        // The configuration the page starts with, as JSON.
        std::function<std::string()> configuration;
        // The page's player is ready for the movie.
        std::function<void()> ready;
        // A navigation the movie asks for, to TARGET (as the delegate sees it).
        std::function<void(const std::string& pageURL, std::int32_t target)> navigate;
        // What the page reports it has received of a stream (the report's body).
        std::function<void(std::string_view report)> received;
        // The player has stopped for good, for REASON.
        std::function<void(const std::string& reason)> playerStopped;
        // Runs SCRIPT on the page.
        std::function<void(const std::string& script)> runOnPage;
    };

    // VIEW is the one the delegate's calls name; DELEGATE is the view's
    // pointer, which it may change at any time.
    PageBridge(ESFlashView& view, ESFlashViewDelegate* const& delegate, Host host);

    void answer(WebKitURISchemeRequest* request, std::string_view endpoint);

    void setVariableToValue(const std::string& name, const std::string& value);
    // A new page is loading: variables wait for it to be ready.
    void pageStarts() override { m_pageReady = false; }
    // The page is lost: variables of a call in flight have no reply to go
    // out with.
    void pageLost() override { m_replyVariables.clear(); }

    // Targets of a navigation as the delegate sees them.
    static constexpr std::int32_t kTargetThisView = 0;
    static constexpr std::int32_t kTargetNewWindow = 1;

private:
    using Handler = void (PageBridge::*)(WebKitURISchemeRequest*);
    struct Route {
        std::string_view endpoint;
        Handler handler;
    };
    static const Route kRoutes[];

    void answerConfig(WebKitURISchemeRequest* request);
    void answerReady(WebKitURISchemeRequest* request);
    void answerLog(WebKitURISchemeRequest* request);
    void answerCall(WebKitURISchemeRequest* request);
    void answerFSCommand(WebKitURISchemeRequest* request);
    void answerNavigate(WebKitURISchemeRequest* request);
    void answerReceived(WebKitURISchemeRequest* request);
    void answerStopped(WebKitURISchemeRequest* request);
    // A call of the movie's to the delegate (CALL_DELEGATE makes it), answered
    // with its result and the variables set meanwhile.
    void answerDelegateCall(WebKitURISchemeRequest* request,
        const std::function<Value(ESFlashViewDelegate&, const BridgeCall&)>& callDelegate);
    void sendVariablesToPage(const VariableAssignments& variables);

    ESFlashView& m_view;
    ESFlashViewDelegate* const& m_delegate;
    Host m_host;
    bool m_pageReady = false;
    int m_bridgeDepth = 0;
    VariableAssignments m_replyVariables;
    VariableAssignments m_waitingVariables;
};

} // namespace platform::linux_flashview
