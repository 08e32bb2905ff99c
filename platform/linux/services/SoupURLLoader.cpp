#include "platform/linux/services/SoupURLLoader.h"

#include "platform/linux/services/FetchBudget.h"
#include "platform/linux/services/MainLoopWait.h"
#include "platform/linux/services/RegularFileContent.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::linux_services {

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
    std::shared_ptr<FetchBudget> budget;
    GObjectPtr<GCancellable> cancellable {g_cancellable_new()};
    MainLoopWait wait;
    std::optional<Bytes> content;
    // What the content counts in the budget until the caller takes it: a
    // fetch that ended stays counted while the main loop it finished in
    // (another fetch's wait, perhaps) has not returned it yet.
    std::size_t counted = 0;
    std::atomic<int> holders {2};

    ~Transfer()
    {
        if (budget)
            budget->give(counted);
    }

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

// One block of a body, mapped from the system and unmapped when it goes: the
// memory is the system's again at once, not kept by malloc for reuse.
class BodyBlock {
public:
    static constexpr std::size_t kBytes = std::size_t(1) << 20;

    BodyBlock() : m_data(::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) { }
    ~BodyBlock()
    {
        if (m_data != MAP_FAILED)
            ::munmap(m_data, kBytes);
    }
    BodyBlock(const BodyBlock&) = delete;
    BodyBlock& operator=(const BodyBlock&) = delete;

    std::uint8_t* data() const { return m_data == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(m_data); }

private:
    void* m_data;
};

// A body as it arrives, in blocks rather than one growing buffer (which
// would hold up to twice its length while it grows), each byte counted
// against the fetch's limit and the budget of all fetches.
class BodyBlocks {
public:
    BodyBlocks(FetchBudget& budget, std::size_t limit) : m_budget(budget), m_limit(limit) { }
    ~BodyBlocks()
    {
        m_blocks.clear();
        m_budget.give(m_length - m_handedOver);
    }
    BodyBlocks(const BodyBlocks&) = delete;
    BodyBlocks& operator=(const BodyBlocks&) = delete;

    // Room for the next read; none when no memory is left.
    std::uint8_t* room(std::size_t* bytes)
    {
        if (m_blocks.empty() || m_lastUsed == BodyBlock::kBytes) {
            m_blocks.push_back(std::make_unique<BodyBlock>());
            m_lastUsed = 0;
        }
        *bytes = BodyBlock::kBytes - m_lastUsed;
        return m_blocks.back()->data() ? m_blocks.back()->data() + m_lastUsed : nullptr;
    }
    // COUNT bytes were read into the room; false when they pass a bound.
    bool add(std::size_t count)
    {
        if (count > m_limit - m_length || !m_budget.take(count))
            return false;
        m_length += count;
        m_lastUsed += count;
        return true;
    }
    // The body in one piece, whose count in the budget goes with it into
    // COUNTED; each block goes as it is copied.
    Bytes joined(std::size_t* counted)
    {
        *counted = m_handedOver = m_length;
        // Reserved, not filled: the pages are touched only as each block
        // comes over, so the body is never held twice.
        Bytes content;
        content.reserve(m_length);
        for (auto& block : m_blocks) {
            const std::size_t length = std::min(BodyBlock::kBytes, m_length - content.size());
            content.insert(content.end(), block->data(), block->data() + length);
            block.reset();
        }
        return content;
    }

private:
    FetchBudget& m_budget;
    const std::size_t m_limit;
    std::vector<std::unique_ptr<BodyBlock>> m_blocks;
    std::size_t m_lastUsed = 0;
    std::size_t m_length = 0;
    std::size_t m_handedOver = 0;
};

std::optional<Bytes> readBody(GInputStream* body, SoupMessage* message, Transfer& transfer)
{
    const goffset announced = soup_message_headers_get_content_length(soup_message_get_response_headers(message));
    if (announced > 0 && std::size_t(announced) > transfer.limits.maxContentLength)
        return std::nullopt;
    BodyBlocks blocks(*transfer.budget, transfer.limits.maxContentLength);
    for (;;) {
        std::size_t room = 0;
        std::uint8_t* into = blocks.room(&room);
        if (!into)
            return std::nullopt;
        gssize count = g_input_stream_read(body, into, room, transfer.cancellable.get(), nullptr);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return blocks.joined(&transfer.counted);
        if (!blocks.add(std::size_t(count)))
            return std::nullopt;
    }
}

// Redirects are followed here rather than by the session, so that each one
// is checked and counted.
std::optional<Bytes> fetch(Transfer& transfer)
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

std::optional<Bytes> fetchWithoutHolding(const std::string& url, const FetchLimits& limits,
    const std::shared_ptr<FetchBudget>& budget)
{
    TransferHold transfer(new Transfer);
    transfer->url = url;
    transfer->limits = limits;
    transfer->budget = budget;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.totalSeconds);
    try {
        std::thread(runTransfer, transfer.get()).detach();
    } catch (const std::system_error&) {
        transfer->holders.fetch_sub(1); // the worker's hold, never taken up
        return std::nullopt;
    }
    if (transfer->wait.turnUntilFinished(deadline)) {
        transfer->budget->give(std::exchange(transfer->counted, 0));
        return std::move(transfer->content);
    }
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

SoupURLLoader::SoupURLLoader(FetchLimits limits)
    : m_limits(limits)
    , m_budget(std::make_shared<FetchBudget>(limits.totalContentLength))
{
}

std::size_t SoupURLLoader::heldContentBytes() const { return m_budget->held(); }

std::optional<Bytes> SoupURLLoader::dataWithContentsOfURL(const URL& url)
{
    if (url.isFileURL()) {
        std::optional<std::string> path = url.path();
        if (!path || !namesALocalFile(url))
            return std::nullopt;
        // The interface has no room for the reason: the movie sees no data.
        Result<Bytes> content = readRegularFile(*path, m_limits.maxContentLength);
        if (!content)
            return std::nullopt;
        return std::move(*content);
    }
    if (!isWebScheme(url.scheme().c_str()))
        return std::nullopt;
    return fetchWithoutHolding(url.absoluteString(), m_limits, m_budget);
}

} // namespace platform::linux_services
