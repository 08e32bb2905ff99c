#pragma once
// The web context that every Flash view's page runs in: the flashplayer
// scheme, preferred languages, and the page's site data (local storage,
// IndexedDB) kept for the user in $XDG_DATA_HOME/rhyme-rockets/.

#include <webkit2/webkit2.h>

namespace platform::linux_flashview {

class RuffleFlashView;

// The process's context, made on first use.
WebKitWebContext* flashWebContext();

// The view that a web view belongs to, for the scheme handler.
void attachFlashView(WebKitWebView* webView, RuffleFlashView* view);

} // namespace platform::linux_flashview
