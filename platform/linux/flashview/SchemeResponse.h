#pragma once
// Answers to the flashplayer scheme's requests.

#include "platform/Types.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::linux_flashview {

// A request of the page, held for as long as its answer takes. The answer may
// come after the main loop has turned (a delegate's web fetch, a stream
// waiting for room, a function call), and the engine lets go of a request it
// stops meanwhile (its page killed or reloaded, its load cancelled): the
// request stays valid while held, and isWanted says whether the engine still
// waits for the answer. A stopped request is never answered: no one would
// read the answer, and a stream given to it would be read to its end.
class HeldSchemeRequest {
public:
    explicit HeldSchemeRequest(WebKitURISchemeRequest* request);
    ~HeldSchemeRequest();
    HeldSchemeRequest(const HeldSchemeRequest&) = delete;
    HeldSchemeRequest& operator=(const HeldSchemeRequest&) = delete;

    WebKitURISchemeRequest* get() const { return m_request; }
    bool isWanted() const { return !m_stopped; }

private:
    static void onToggle(gpointer self, GObject* request, gboolean isLastReference);

    WebKitURISchemeRequest* m_request;
    bool m_stopped = false;
};

// The content type that the page needs for a file of PATH (WebAssembly must
// be application/wasm, or the player falls back to slow compilation).
std::string contentTypeForPath(const std::string& path);

void respondWithBytes(WebKitURISchemeRequest* request, Bytes bytes, const std::string& contentType);
void respondWithText(WebKitURISchemeRequest* request, const std::string& text, const std::string& contentType);
// The body read from STREAM as the web engine asks for it; LENGTH is the
// announced length (-1: not known).
using ResponseHeaders = std::vector<std::pair<std::string, std::string>>;

void respondWithStream(WebKitURISchemeRequest* request, GInputStream* stream, std::int64_t length,
    const std::string& contentType, const ResponseHeaders& extraHeaders = {});
void respondNotFound(WebKitURISchemeRequest* request);

std::optional<std::string> requestHeader(WebKitURISchemeRequest* request, const char* name);

// The body of a POST request (empty for other requests).
std::string requestBody(WebKitURISchemeRequest* request);

} // namespace platform::linux_flashview
