#pragma once
// The web context that every Flash view's page runs in: the flashplayer
// scheme, preferred languages, and the page's site data (local storage,
// IndexedDB) kept for the user in $XDG_DATA_HOME/rhyme-rockets/.

#include <webkit2/webkit2.h>

namespace platform::linux_flashview {

// What answers the flashplayer requests of one web view's pages.
class FlashSchemeHandler {
public:
    virtual ~FlashSchemeHandler() = default;
    virtual void answerSchemeRequest(WebKitURISchemeRequest* request) = 0;
};

// The process's context, made on first use.
WebKitWebContext* flashWebContext();

// The handler of a web view's requests (null: none from now on).
void attachFlashView(WebKitWebView* webView, FlashSchemeHandler* handler);

} // namespace platform::linux_flashview
