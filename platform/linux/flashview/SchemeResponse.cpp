/*
 * Answers the page's scheme requests and reads their headers and bodies. Bytes, text and not-found
 * answers are wrapped in a memory stream by respond; these and streams given by a caller end in
 * one function, which sets the status and headers and finishes the request. HeldSchemeRequest
 * keeps a request valid across turns of the main loop and notes when the engine drops it, so its
 * holder checks isWanted before answering.
 */
#include "platform/linux/flashview/SchemeResponse.h"

#include "platform/linux/flashview/HostPagePolicy.h"

#include <array>
#include <string_view>

namespace platform::linux_flashview {

namespace {

// Finishes REQUEST with the body that STREAM reads, LENGTH bytes (-1: not known).
void respondWithStream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
    const std::string& contentType, int status, const ResponseHeaders& extraHeaders = {})
{
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, guint(status), status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
    // The headers replace what set_content_type gave, so they carry it too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", contentType.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    soup_message_headers_append(headers, "Content-Security-Policy", hostPageContentSecurityPolicy().c_str());
    for (const auto& [name, value] : extraHeaders)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The response takes ownership of the headers here, so they are not freed below.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// Takes over the caller's reference to BYTES: the stream holds one of its own, so this one is
// dropped at the end.
void respond(WebKitURISchemeRequest* request, GBytes* bytes, const std::string& contentType, int status)
{
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    respondWithStream(request, stream, gint64(g_bytes_get_size(bytes)), contentType, status);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

} // namespace

HeldSchemeRequest::HeldSchemeRequest(WebKitURISchemeRequest* request) : m_request(request)
{
    // A toggle reference: told when it becomes the last one, which is when
    // the engine, which holds the request until the load completes or stops,
    // has let go.
    g_object_add_toggle_ref(G_OBJECT(m_request), onToggle, this);
}

// GLib finds the toggle reference by the same callback and pointer that the constructor gave; once
// it is removed, onToggle cannot run on a dead object.
HeldSchemeRequest::~HeldSchemeRequest() { g_object_remove_toggle_ref(G_OBJECT(m_request), onToggle, this); }

void HeldSchemeRequest::onToggle(gpointer self, GObject*, gboolean isLastReference)
{
    // GLib also calls this with false when another reference joins the last one; the flag is not
    // cleared then, so a request once let go stays unwanted.
    if (isLastReference)
        static_cast<HeldSchemeRequest*>(self)->m_stopped = true;
}

std::string contentTypeForPath(const std::string& path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> types {{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".swf", "application/x-shockwave-flash"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    std::string_view name(path);
    // The query and fragment go before the suffix is compared: "a.swf?x=b.js" becomes "a.swf" and
    // gets the Flash type, not the script's.
    name = name.substr(0, name.find_first_of("?#"));
    for (const auto& [extension, type] : types)
        if (name.size() >= extension.size() && name.substr(name.size() - extension.size()) == extension)
            return std::string(type);
    return "application/octet-stream";
}

void respondWithBytes(WebKitURISchemeRequest* request, Bytes bytes, const std::string& contentType)
{
    // Moved to the heap so that the GBytes can point at the buffer without copying it; its free
    // function deletes the vector with the last reference.
    auto* owned = new Bytes(std::move(bytes));
    GBytes* data = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<Bytes*>(p); }, owned);
    respond(request, data, contentType, 200);
}

void respondWithText(WebKitURISchemeRequest* request, const std::string& text, const std::string& contentType)
{
    // g_bytes_new copies the text, so TEXT need not outlive this call.
    respond(request, g_bytes_new(text.data(), text.size()), contentType, 200);
}

void respondWithStream(WebKitURISchemeRequest* request, GInputStream* stream, std::int64_t length,
    const std::string& contentType, const ResponseHeaders& extraHeaders)
{
    // The status argument picks the overload in the unnamed namespace, so this does not call
    // itself. Any negative length becomes -1, the engine's mark for an unknown one.
    respondWithStream(request, stream, gint64(length < 0 ? -1 : length), contentType, 200, extraHeaders);
}

void respondNotFound(WebKitURISchemeRequest* request) { respond(request, g_bytes_new(nullptr, 0), "text/plain", 404); }

std::optional<std::string> requestHeader(WebKitURISchemeRequest* request, const char* name)
{
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string requestBody(WebKitURISchemeRequest* request)
{
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream)
        return {};
    std::string body;
    char buffer[16384];
    while (true) {
        gssize read = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        // Zero is the end of the body and a negative count an error; both stop the loop, and what
        // was read before is returned.
        if (read <= 0)
            break;
        body.append(buffer, std::size_t(read));
    }
    g_object_unref(stream);
    return body;
}

} // namespace platform::linux_flashview
