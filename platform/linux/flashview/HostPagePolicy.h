#pragma once
// What the host page lets run: its own scripts and the player's, from the
// player's folder, and the player's WebAssembly; no inline script and no
// javascript: URL. A movie's getURL("javascript:...") without a target, or
// with variables (a form the player submits), would otherwise run its text
// as script of the page, where the page's bridge is in reach. The player
// answers the page's own function call shape without evaluating anything
// (see host/player.js), so no eval is needed either.

#include "platform/linux/flashview/FlashSchemeURL.h"

#include <string>

namespace platform::linux_flashview {

// Sent with every response of the flashplayer scheme: the page is the only
// document the scheme serves, and the policy of a document is that of its
// response.
inline const std::string& hostPageContentSecurityPolicy()
{
    static const std::string scheme = std::string(kFlashScheme) + ":";
    static const std::string policy = "default-src 'none'; "
                                      "script-src "
        + playerFolderURL()
        + " 'wasm-unsafe-eval'; "
          // The player's timer for a page in the background is a worker it
          // makes from a blob of its own.
          "worker-src blob:; "
          "connect-src "
        + scheme + "; img-src " + scheme + " data: blob:; media-src " + scheme + " data: blob:; font-src " + scheme
        + " data:; "
          // Styles are no script: the page's own and the player's, inline.
          "style-src 'unsafe-inline'; "
          "base-uri 'none'";
    return policy;
}

} // namespace platform::linux_flashview
