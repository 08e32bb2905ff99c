#include "platform/linux/services/SoupURLLoader.h"

#include "platform/linux/services/MainLoopWait.h"
#include "platform/linux/services/RegularFileContent.h"

#include <libsoup/soup.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace platform::linux_desktop {

namespace {

template<typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct URIDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using URIPtr = std::unique_ptr<GUri, URIDeleter>;

// One web fetch, held by the waiting thread and the worker: a wait that
// gives up cancels the transfer and leaves the worker to end on its own, so
// whichever lets go last frees it. (Counted by hand: the web engine's
// libraries share the standard library's shared-pointer code with this
// program, and a sanitized build would check their objects as ours.)
struct Transfer {
    std::string url;
    FetchLimits limits;
    GObjectPtr<GCancellable> cancellable {g_cancellable_new()};
    MainLoopWait wait;
    std::optional<Bytes> content;
    std::atomic<int> holders {2};

    void release()
    {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

struct TransferRelease {
    void operator()(Transfer* transfer) const { transfer->release(); }
};
using TransferHold = std::unique_ptr<Transfer, TransferRelease>;

bool isWebScheme(const char* scheme)
{
    return scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
}

URIPtr webURI(const char* text, GUri* base)
{
    const auto flags = GUriFlags(SOUP_HTTP_URI_FLAGS);
    URIPtr uri(base ? g_uri_parse_relative(base, text, flags, nullptr) : g_uri_parse(text, flags, nullptr));
    // A web server may move a page to another web address, never to a local
    // file or to another kind of service.
    if (!uri || !isWebScheme(g_uri_get_scheme(uri.get())) || !g_uri_get_host(uri.get()) || !*g_uri_get_host(uri.get()))
        return nullptr;
    return uri;
}

bool isRedirection(guint status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<Bytes> readBody(GInputStream* body, SoupMessage* message, const Transfer& transfer)
{
    const goffset announced = soup_message_headers_get_content_length(soup_message_get_response_headers(message));
    if (announced > 0 && std::size_t(announced) > transfer.limits.maxContentLength)
        return std::nullopt;
    Bytes content;
    std::uint8_t block[65536];
    for (;;) {
        gssize count = g_input_stream_read(body, block, sizeof block, transfer.cancellable.get(), nullptr);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return content;
        if (std::size_t(count) > transfer.limits.maxContentLength - content.size())
            return std::nullopt;
        content.insert(content.end(), block, block + count);
    }
}

// Redirects are followed here rather than by the session, so that each one
// is checked and counted.
std::optional<Bytes> fetch(const Transfer& transfer)
{
    URIPtr uri = webURI(transfer.url.c_str(), nullptr);
    if (!uri)
        return std::nullopt;
    GObjectPtr<SoupSession> session(
        soup_session_new_with_options("timeout", transfer.limits.stallSeconds, "idle-timeout", 1u, nullptr));
    for (unsigned redirects = 0;; ++redirects) {
        GObjectPtr<SoupMessage> message(soup_message_new_from_uri("GET", uri.get()));
        soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        GObjectPtr<GInputStream> body(
            soup_session_send(session.get(), message.get(), transfer.cancellable.get(), nullptr));
        if (!body)
            return std::nullopt;
        const guint status = soup_message_get_status(message.get());
        if (status >= 200 && status < 300)
            return readBody(body.get(), message.get(), transfer);
        const char* location
            = soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
        if (!isRedirection(status) || !location || redirects >= transfer.limits.maxRedirects)
            return std::nullopt;
        g_input_stream_close(body.get(), nullptr, nullptr);
        uri = webURI(location, uri.get());
        if (!uri)
            return std::nullopt;
    }
}

void runTransfer(Transfer* held)
{
    TransferHold transfer(held);
    // libsoup's blocking calls run their own loop on this thread's context.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    transfer->content = fetch(*transfer);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    transfer->wait.finish();
}

std::optional<Bytes> fetchWithoutHolding(const std::string& url, const FetchLimits& limits)
{
    TransferHold transfer(new Transfer);
    transfer->url = url;
    transfer->limits = limits;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.totalSeconds);
    try {
        std::thread(runTransfer, transfer.get()).detach();
    } catch (const std::system_error&) {
        transfer->holders.fetch_sub(1); // the worker's hold, never taken up
        return std::nullopt;
    }
    if (transfer->wait.turnUntilFinished(deadline))
        return std::move(transfer->content);
    g_cancellable_cancel(transfer->cancellable.get());
    return std::nullopt;
}

// A file URL names this machine's files only: no host, or "localhost".
bool namesALocalFile(const URL& url)
{
    const std::string rest = url.resourceSpecifier();
    if (rest.rfind("//", 0) != 0)
        return true;
    const std::string host = rest.substr(2, rest.find('/', 2) - 2);
    return host.empty() || g_ascii_strcasecmp(host.c_str(), "localhost") == 0;
}

} // namespace

std::optional<Bytes> SoupURLLoader::dataWithContentsOfURL(const URL& url)
{
    if (url.isFileURL()) {
        std::optional<std::string> path = url.path();
        if (!path || !namesALocalFile(url))
            return std::nullopt;
        return readRegularFile(*path, m_limits.maxContentLength);
    }
    if (!isWebScheme(url.scheme().c_str()))
        return std::nullopt;
    return fetchWithoutHolding(url.absoluteString(), m_limits);
}

} // namespace platform::linux_desktop
