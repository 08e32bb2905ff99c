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
// against the fetch's limit and its share of the budget until it is passed
// on.
class BodyBlocks {
public:
    BodyBlocks(std::shared_ptr<FetchBudget::Share> share, std::size_t limit) : m_share(std::move(share)), m_limit(limit)
    {
    }
    ~BodyBlocks()
    {
        m_blocks.clear();
        m_share->give(m_length - m_handedOver);
    }
    BodyBlocks(const BodyBlocks&) = delete;
    BodyBlocks& operator=(const BodyBlocks&) = delete;

    std::size_t length() const { return m_length; }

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
        if (count > m_limit - m_length || !m_share->take(count))
            return false;
        m_length += count;
        m_lastUsed += count;
        return true;
    }
    // Each block in order to DELIVER, then let go and no longer counted.
    template<typename Deliver>
    void handOver(Deliver deliver)
    {
        for (auto& block : m_blocks) {
            const std::size_t length = std::min(BodyBlock::kBytes, m_length - m_handedOver);
            deliver(std::span<const std::uint8_t>(block->data(), length));
            block.reset();
            m_handedOver += length;
            m_share->give(length);
        }
        m_blocks.clear();
    }
    // The body in one piece, which the caller holds from now on.
    Bytes joined()
    {
        // Reserved, not filled: the pages are touched only as each block
        // comes over, so the body is never held twice.
        Bytes content;
        content.reserve(m_length);
        handOver(
            [&](std::span<const std::uint8_t> block) { content.insert(content.end(), block.begin(), block.end()); });
        return content;
    }

private:
    std::shared_ptr<FetchBudget::Share> m_share;
    const std::size_t m_limit;
    std::vector<std::unique_ptr<BodyBlock>> m_blocks;
    std::size_t m_lastUsed = 0;
    std::size_t m_length = 0;
    std::size_t m_handedOver = 0;
};

// One web fetch, held by the waiting thread and the worker: a wait that
// gives up cancels the transfer and leaves the worker to end on its own, so
// whichever lets go last frees it. (Counted by hand: the web engine's
// libraries share the standard library's shared-pointer code with this
// program, and a sanitized build would check their objects as ours.)
struct Transfer {
    std::string url;
    FetchLimits limits;
    GObjectPtr<GCancellable> cancellable {g_cancellable_new()};
    // The fetch's part of the budget, opened when it is asked for: while the
    // body comes, an older load's need cancels it.
    std::shared_ptr<FetchBudget::Share> share;
    MainLoopWait wait;
    // The whole body, counted in the share until the caller passes it on.
    std::unique_ptr<BodyBlocks> body;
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

std::unique_ptr<BodyBlocks> readBody(GInputStream* body, SoupMessage* message, Transfer& transfer)
{
    const goffset announced = soup_message_headers_get_content_length(soup_message_get_response_headers(message));
    if (announced > 0 && std::size_t(announced) > transfer.limits.maxContentLength)
        return nullptr;
    auto blocks = std::make_unique<BodyBlocks>(transfer.share, transfer.limits.maxContentLength);
    for (;;) {
        std::size_t room = 0;
        std::uint8_t* into = blocks->room(&room);
        if (!into)
            return nullptr;
        gssize count = g_input_stream_read(body, into, room, transfer.cancellable.get(), nullptr);
        if (count < 0)
            return nullptr;
        // Whole: from now on it keeps its share, unless it gave way first.
        if (count == 0)
            return transfer.share->keep() ? std::move(blocks) : std::unique_ptr<BodyBlocks>();
        if (!blocks->add(std::size_t(count)))
            return nullptr;
    }
}

// Redirects are followed here rather than by the session, so that each one
// is checked and counted.
std::unique_ptr<BodyBlocks> fetch(Transfer& transfer)
{
    URIPtr uri = webURI(transfer.url.c_str(), nullptr);
    if (!uri)
        return nullptr;
    GObjectPtr<SoupSession> session(
        soup_session_new_with_options("timeout", transfer.limits.stallSeconds, "idle-timeout", 1u, nullptr));
    for (unsigned redirects = 0;; ++redirects) {
        GObjectPtr<SoupMessage> message(soup_message_new_from_uri("GET", uri.get()));
        soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        GObjectPtr<GInputStream> body(
            soup_session_send(session.get(), message.get(), transfer.cancellable.get(), nullptr));
        if (!body)
            return nullptr;
        const guint status = soup_message_get_status(message.get());
        if (status >= 200 && status < 300)
            return readBody(body.get(), message.get(), transfer);
        const char* location
            = soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
        if (!isRedirection(status) || !location || redirects >= transfer.limits.maxRedirects)
            return nullptr;
        g_input_stream_close(body.get(), nullptr, nullptr);
        uri = webURI(location, uri.get());
        if (!uri)
            return nullptr;
    }
}

void runTransfer(Transfer* held)
{
    TransferHold transfer(held);
    // libsoup's blocking calls run their own loop on this thread's context.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    transfer->body = fetch(*transfer);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    transfer->wait.finish();
}

std::unique_ptr<BodyBlocks> fetchWithoutHolding(const std::string& url, const FetchLimits& limits,
    const std::shared_ptr<FetchBudget>& budget)
{
    TransferHold transfer(new Transfer);
    transfer->url = url;
    transfer->limits = limits;
    // Cancelling is all the budget's lock allows: the worker then fails and
    // gives back what it held.
    GCancellable* cancellable = transfer->cancellable.get();
    transfer->share
        = std::make_shared<FetchBudget::Share>(budget, [cancellable] { g_cancellable_cancel(cancellable); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.totalSeconds);
    try {
        std::thread(runTransfer, transfer.get()).detach();
    } catch (const std::system_error&) {
        transfer->holders.fetch_sub(1); // the worker's hold, never taken up
        return nullptr;
    }
    if (transfer->wait.turnUntilFinished(deadline))
        return std::move(transfer->body);
    g_cancellable_cancel(transfer->cancellable.get());
    return nullptr;
}

// Passes the file at PATH to STREAM a block at a time, each read only once
// the stream has taken the one before (it waits for its reader meanwhile).
// The length is the one at the opening: a file that grows meanwhile is cut
// there, one that shrinks leaves the stream unfinished, short.
bool streamRegularFile(const std::string& path, const URL& url, std::size_t maxLength,
    const std::shared_ptr<FetchBudget>& budget, PluginStream& stream)
{
    constexpr std::size_t kBlock = 65536;
    Result<std::unique_ptr<RegularFile>> opened = RegularFile::open(path);
    if (!opened || (*opened)->length() > maxLength)
        return false;
    const std::unique_ptr<RegularFile>& file = *opened;
    const std::size_t block = std::clamp<std::size_t>(file->length(), 1, kBlock);
    FetchBudget::Share share(budget);
    if (!share.take(block))
        return false;
    std::vector<std::uint8_t> buffer(block);
    stream.startStreamWithResponse({url, std::nullopt, std::int64_t(file->length()), std::nullopt});
    for (std::size_t left = file->length(); left > 0;) {
        const ssize_t count = file->read(buffer.data(), std::min(left, buffer.size()));
        if (count <= 0)
            return true;
        stream.receivedData(std::span<const std::uint8_t>(buffer.data(), std::size_t(count)));
        left -= std::size_t(count);
    }
    stream.finishedLoadingWithData(nullptr);
    return true;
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

SoupURLLoader::SoupURLLoader(FetchLimits limits, std::shared_ptr<FetchBudget> budget)
    : m_limits(limits)
    , m_budget(budget ? std::move(budget) : std::make_shared<FetchBudget>(limits.totalContentLength))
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
    std::unique_ptr<BodyBlocks> body = fetchWithoutHolding(url.absoluteString(), m_limits, m_budget);
    if (!body)
        return std::nullopt;
    return body->joined();
}

bool SoupURLLoader::streamContentsOfURL(const URL& url, PluginStream& stream)
{
    if (url.isFileURL()) {
        std::optional<std::string> path = url.path();
        return path && namesALocalFile(url)
            && streamRegularFile(*path, url, m_limits.maxContentLength, m_budget, stream);
    }
    if (!isWebScheme(url.scheme().c_str()))
        return false;
    std::unique_ptr<BodyBlocks> body = fetchWithoutHolding(url.absoluteString(), m_limits, m_budget);
    if (!body)
        return false;
    stream.startStreamWithResponse({url, std::nullopt, std::int64_t(body->length()), std::nullopt});
    body->handOver([&](std::span<const std::uint8_t> block) { stream.receivedData(block); });
    stream.finishedLoadingWithData(nullptr);
    return true;
}

} // namespace platform::linux_services
