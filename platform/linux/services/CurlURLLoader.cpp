#include "platform/linux/services/CurlURLLoader.h"

#include <curl/curl.h>

#include <memory>

namespace platform::linux_desktop {

namespace {

// A fetch blocks the main thread, so every wait is bounded: a server that
// never answers, stalls mid-body or sends without end gives up instead of
// freezing the application.
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 60;
constexpr long kStallSeconds = 15;
constexpr long kMaxRedirects = 5;
constexpr std::size_t kMaxContentLength = std::size_t(256) << 20;

struct Sink {
    Bytes content;
    bool tooLarge = false;
};

std::size_t appendToSink(char* data, std::size_t size, std::size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t length = size * count;
    if (length > kMaxContentLength - sink.content.size()) {
        sink.tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    sink.content.insert(sink.content.end(), data, data + length);
    return length;
}

bool curlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

} // namespace

std::optional<Bytes> CurlURLLoader::dataWithContentsOfURL(const URL& url)
{
    if (!curlReady())
        return std::nullopt;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return std::nullopt;
    CURL* handle = easy.get();
    Sink sink;

    bool configured = curl_easy_setopt(handle, CURLOPT_URL, url.absoluteString().c_str()) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "file,http,https") == CURLE_OK
        // A web server may move a page to another web address, never to a
        // local file or to another kind of service.
        && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTotalTimeoutSeconds) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxContentLength)) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToSink) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (!configured)
        return std::nullopt;
    if (curl_easy_perform(handle) != CURLE_OK || sink.tooLarge)
        return std::nullopt;
    return std::move(sink.content);
}

} // namespace platform::linux_desktop
