#include "platform/linux/services/SoupURLLoader.h"
#include "content/MovieStreamService.h"
#include "tests/content/ContainerFixture.h"
#include "tests/content/RecordingStream.h"
#include "tests/double/FakePlatform.h"
#include "tests/platform/linux/services/LoopbackServer.h"
#include "tests/platform/linux/services/MainLoopGaps.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

using content_test::urlFrom;
using platform::linux_services::FetchLimits;
using platform::linux_services::SoupURLLoader;
using Clock = std::chrono::steady_clock;
using content_test::longestUnansweredWhile;
using content_test::LoopbackServer;

class SoupURLLoaderTest : public testing::Test {
protected:
    // The loopback server is never reached through a proxy.
    void SetUp() override { ::setenv("no_proxy", "127.0.0.1", 1); }

    test_support::TempFolder folder {"gg-url"};
    LoopbackServer server;
};

const content_test::Bytes kHello {'h', 'e', 'l', 'l', 'o'};

TEST_F(SoupURLLoaderTest, FetchesFileAndWebURLs)
{
    const content_test::Bytes content = content_test::patternBytes(70000, 8);
    content_test::writeFile(folder.string() + "/a b.txt", content);
    SoupURLLoader loader;

    EXPECT_EQ(loader.dataWithContentsOfURL(platform::URL::fileURLWithPath(folder.string() + "/a b.txt")), content);
    EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom("file://localhost" + folder.string() + "/a%20b.txt")), content);
    for (const char* path : {"/ok", "/to-ok", "/relative-to-ok"})
        EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(server.url(path))), kHello) << path;
}

TEST_F(SoupURLLoaderTest, FailuresFetchNothing)
{
    content_test::writeFile(folder.string() + "/present.txt", kHello);
    SoupURLLoader loader;
    for (const std::string& text : {
             platform::URL::fileURLWithPath(folder.string() + "/missing.txt").absoluteString(),
             "file://example.org" + folder.string() + "/present.txt", // another machine's file
             server.url("/missing"), // an error status is no content
             server.url("/to-file"), // a web page may not lead to a local file
             server.url("/loop"), // redirects are counted
             server.url("/huge"), // an announced length above the limit is refused before the body
             std::string("ftp://127.0.0.1/x"),
             std::string("gopher://127.0.0.1/x"),
             std::string("dict://127.0.0.1/x"),
             std::string("http://127.0.0.1:1/refused"),
             std::string("http:///no-host"),
         })
        EXPECT_FALSE(loader.dataWithContentsOfURL(urlFrom(text))) << text;
}

TEST_F(SoupURLLoaderTest, ContentUpToTheLimitOnly)
{
    content_test::writeFile(folder.string() + "/five", kHello);
    const std::string urls[]
        = {platform::URL::fileURLWithPath(folder.string() + "/five").absoluteString(), server.url("/ok")};
    struct Case {
        std::size_t limit;
        bool fetched;
    };
    for (const Case& c : {Case {4, false}, Case {5, true}}) {
        SoupURLLoader loader(FetchLimits {.maxContentLength = c.limit});
        for (const std::string& url : urls)
            EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(url)).has_value(), c.fetched) << url << " limit " << c.limit;
    }
}

// At most five redirects are followed, each to a server of its own choosing.
TEST_F(SoupURLLoaderTest, RedirectsUpToTheLimitOnly)
{
    SoupURLLoader loader;
    struct Case {
        int redirects;
        bool fetched;
    };
    for (const Case& c : {Case {5, true}, Case {6, false}})
        EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(server.url("/chain/" + std::to_string(c.redirects)))),
            c.fetched ? std::optional(kHello) : std::nullopt)
            << c.redirects << " redirects";
}

// Bodies without a length are counted as they arrive, after decoding: a
// gzip bomb is refused at the limit of what it unpacks to.
TEST_F(SoupURLLoaderTest, BodiesAreBoundedAsTheyArriveWhateverTheirEncoding)
{
    constexpr std::size_t kLimit = std::size_t(8) << 20;
    SoupURLLoader loader(FetchLimits {.maxContentLength = kLimit});
    for (const char* kind : {"/gzip/", "/chunked/"}) {
        struct Case {
            std::size_t length;
            bool fetched;
        };
        for (const Case& c : {Case {kLimit, true}, Case {kLimit + 1, false}, Case {std::size_t(1) << 30, false}}) {
            const std::string path = kind + std::to_string(c.length);
            auto content = loader.dataWithContentsOfURL(urlFrom(server.url(path)));
            EXPECT_EQ(content.has_value(), c.fetched) << path;
            if (content) {
                EXPECT_EQ(content->size(), c.length) << path;
                EXPECT_EQ(std::count(content->begin(), content->end(), 0), std::ptrdiff_t(c.length)) << path;
            }
            EXPECT_EQ(loader.heldContentBytes(), 0u) << path;
        }
    }
}

// Fetches that overlap (one asked for while another turns the main loop, as
// the view answers requests in between) hold no more than the total between
// them; what a fetch held is free again once it ends.
TEST_F(SoupURLLoaderTest, FetchesAtOnceShareOneTotal)
{
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    SoupURLLoader loader(
        FetchLimits {.totalSeconds = 30, .maxContentLength = 8 * kMiB, .totalContentLength = 12 * kMiB});
    struct Inner {
        SoupURLLoader& loader;
        LoopbackServer& server;
        std::optional<content_test::Bytes> passing, fitting;
        bool ran = false;
    } inner {loader, server, std::nullopt, std::nullopt};
    auto whileHeld = [](gpointer data) -> gboolean {
        auto& in = *static_cast<Inner*>(data);
        if (in.loader.heldContentBytes() < 6 * kMiB)
            return G_SOURCE_CONTINUE;
        in.passing = in.loader.dataWithContentsOfURL(urlFrom(in.server.url("/chunked/" + std::to_string(7 * kMiB))));
        in.fitting = in.loader.dataWithContentsOfURL(urlFrom(in.server.url("/chunked/" + std::to_string(6 * kMiB))));
        in.ran = true;
        in.server.release();
        return G_SOURCE_REMOVE;
    };
    const guint timer = g_timeout_add(5, whileHeld, &inner);
    auto outer = loader.dataWithContentsOfURL(urlFrom(server.url("/hold/" + std::to_string(6 * kMiB))));
    if (!inner.ran)
        g_source_remove(timer);
    ASSERT_TRUE(inner.ran) << "the held body never arrived";
    EXPECT_FALSE(inner.passing) << "7 MiB beside 6 MiB pass the total of 12";
    ASSERT_TRUE(inner.fitting);
    EXPECT_EQ(inner.fitting->size(), 6 * kMiB);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->size(), 6 * kMiB);
    EXPECT_EQ(loader.heldContentBytes(), 0u);
    auto alone = loader.dataWithContentsOfURL(urlFrom(server.url("/chunked/" + std::to_string(8 * kMiB))));
    EXPECT_TRUE(alone) << "the fetches that ended still count";
}

// Big fetches at once are served first come, first served: a newer fetch
// that holds what an older one needs gives way and fails, instead of the
// older one failing once the total is spent.
constexpr std::size_t kMiB = std::size_t(1) << 20;

TEST_F(SoupURLLoaderTest, TheFetchesThatStartedFirstKeepTheirShare)
{
    SoupURLLoader loader(
        FetchLimits {.totalSeconds = 30, .maxContentLength = 8 * kMiB, .totalContentLength = 8 * kMiB});
    struct Newer {
        SoupURLLoader& loader;
        LoopbackServer& server;
        std::optional<content_test::Bytes> content;
        bool ran = false;
        bool partsReleased = false;

        // The older body's first half is in: the newer fetch takes the rest.
        static gboolean onceHalfIn(gpointer data)
        {
            auto& n = *static_cast<Newer*>(data);
            if (n.loader.heldContentBytes() < 3 * kMiB)
                return G_SOURCE_CONTINUE;
            const guint watch = g_timeout_add(2, onceFull, &n);
            n.content = n.loader.dataWithContentsOfURL(urlFrom(n.server.url("/hold/" + std::to_string(5 * kMiB))));
            n.ran = true;
            if (!n.partsReleased || n.loader.heldContentBytes() == 8 * kMiB)
                g_source_remove(watch);
            n.server.release();
            n.server.releaseParts();
            return G_SOURCE_REMOVE;
        }
        // Once the newer fetch fills the total, the older one's second half
        // comes; once either has let go, the newer one's end.
        static gboolean onceFull(gpointer data)
        {
            auto& n = *static_cast<Newer*>(data);
            if (!n.partsReleased && n.loader.heldContentBytes() == 8 * kMiB) {
                n.partsReleased = true;
                n.server.releaseParts();
            } else if (n.partsReleased && n.loader.heldContentBytes() < 8 * kMiB) {
                n.server.release();
                return G_SOURCE_REMOVE;
            }
            return G_SOURCE_CONTINUE;
        }
    } newer {loader, server, std::nullopt};
    const guint timer = g_timeout_add(2, Newer::onceHalfIn, &newer);
    auto older = loader.dataWithContentsOfURL(urlFrom(server.url("/part/" + std::to_string(3 * kMiB))));
    if (!newer.ran)
        g_source_remove(timer);
    ASSERT_TRUE(newer.ran) << "the older body's first half never arrived";
    ASSERT_TRUE(older) << "the older fetch lost its share to the newer one";
    EXPECT_EQ(older->size(), 6 * kMiB);
    EXPECT_FALSE(newer.content) << "5 MiB beside 6 MiB pass the total of 8";
    EXPECT_EQ(loader.heldContentBytes(), 0u);
}

// Six big bodies at once, each asked for while the ones before turn the main
// loop, and each wanting more than the total leaves it: one arrives, where
// a race of shares that each fail once the total is spent let none arrive.
// Which one is the workers' race: the older fetches keep their share while
// they download, but a younger body that is whole before an older one asks
// for its next block keeps the one it has (it is the caller's by then).
TEST_F(SoupURLLoaderTest, OfSixBigFetchesAtOnceOneArrives)
{
    SoupURLLoader loader(
        FetchLimits {.totalSeconds = 30, .maxContentLength = 8 * kMiB, .totalContentLength = 8 * kMiB});
    struct Chain {
        SoupURLLoader& loader;
        LoopbackServer& server;
        std::vector<bool> fetched;
    } chain {loader, server, {}};
    struct Step {
        static void fetch(Chain& chain)
        {
            const std::size_t mine = chain.fetched.size();
            chain.fetched.push_back(false);
            if (mine + 1 < 6)
                g_timeout_add(1, next, &chain);
            else
                chain.server.releaseParts(); // all six are under way
            chain.fetched[mine]
                = chain.loader.dataWithContentsOfURL(urlFrom(chain.server.url("/part/" + std::to_string(3 * kMiB))))
                      .has_value();
        }
        static gboolean next(gpointer data)
        {
            fetch(*static_cast<Chain*>(data));
            return G_SOURCE_REMOVE;
        }
    };
    Step::fetch(chain);
    EXPECT_EQ(std::count(chain.fetched.begin(), chain.fetched.end(), true), 1) << testing::PrintToString(chain.fetched);
    EXPECT_EQ(loader.heldContentBytes(), 0u);
}

// A stream that records the blocks it is given and what the loader's total
// holds as each arrives.
class BlockRecorder final : public platform::PluginStream {
public:
    BlockRecorder(platform::URL url, const SoupURLLoader& loader) : m_url(std::move(url)), m_loader(loader) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse& response) override
    {
        announced = response.expectedContentLength;
    }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        blocks.push_back(data.size());
        heldWhile.push_back(m_loader.heldContentBytes());
        body.insert(body.end(), data.begin(), data.end());
    }
    void finishedLoadingWithData(const platform::Bytes* data) override { finished = !data; }

    std::int64_t announced = -2;
    std::vector<std::size_t> blocks;
    std::vector<std::size_t> heldWhile;
    content_test::Bytes body;
    bool finished = false;

private:
    platform::URL m_url;
    const SoupURLLoader& m_loader;
};

// What the main movie loads outside the container reaches its stream a block
// at a time, each counted in the total until it is passed on: a local file
// is read a block at a time, a web body goes on block by block.
TEST_F(SoupURLLoaderTest, PassedThroughLoadsReachTheStreamABlockAtATime)
{
    const std::size_t length = 5 * kMiB + 7;
    const content_test::Bytes file = content_test::patternBytes(length, 3);
    content_test::writeFile(folder.string() + "/big.bin", file);
    SoupURLLoader loader;
    test_double::FakeLog log; // the service logs each request
    platform::Services installed;
    installed.log = &log;
    const platform::ScopedServices scope(installed);
    content::ContentStore store;
    content::MovieStreamService service(
        store.fields(), [] { return std::nullopt; }, &loader);
    struct Case {
        const char* name;
        std::string url;
        std::size_t largestBlock;
        bool restCounted; // the blocks still to come count as well
    };
    const Case cases[] = {
        {"a local file", platform::URL::fileURLWithPath(folder.string() + "/big.bin").absoluteString(), 65536, false},
        {"a web body", server.url("/chunked/" + std::to_string(length)), kMiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockRecorder stream(urlFrom(c.url), loader);
        EXPECT_EQ(service.loadStream(stream), content::StreamAnswer::PassedThrough);
        EXPECT_TRUE(stream.finished);
        EXPECT_EQ(stream.announced, std::int64_t(length));
        ASSERT_EQ(stream.body.size(), length);
        if (c.url.rfind("file:", 0) == 0) {
            EXPECT_TRUE(stream.body == file);
        }
        ASSERT_GT(stream.blocks.size(), 1u);
        EXPECT_LE(*std::max_element(stream.blocks.begin(), stream.blocks.end()), c.largestBlock);
        std::size_t rest = length;
        for (std::size_t i = 0; i < stream.blocks.size(); ++i) {
            EXPECT_GE(stream.heldWhile[i], c.restCounted ? rest : stream.blocks[i]) << "block " << i;
            rest -= stream.blocks[i];
        }
        EXPECT_EQ(loader.heldContentBytes(), 0u);
    }
}

// Paths that open() or read() would wait on for good fail at once.
TEST_F(SoupURLLoaderTest, FilesOtherThanRegularOnesFailAtOnce)
{
    const std::string fifo = folder.string() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SoupURLLoader loader;
    for (const std::string& path :
        {fifo, std::string("/dev/ptmx"), std::string("/dev/zero"), std::string("/dev/tty"), folder.string()}) {
        if (!std::filesystem::exists(path))
            continue;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(loader.dataWithContentsOfURL(platform::URL::fileURLWithPath(path))) << path;
        content_test::RecordingStream stream(platform::URL::fileURLWithPath(path));
        EXPECT_FALSE(loader.streamContentsOfURL(stream.requestURL(), stream)) << path;
        EXPECT_TRUE(stream.calls.empty()) << path;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << path;
    }
}

// A server that takes the request and never answers, or drips its body,
// holds neither the window nor the movie for longer than the limits.
TEST_F(SoupURLLoaderTest, SlowServersHoldNeitherTheMainLoopNorTheCallerBeyondTheLimits)
{
    struct Case {
        const char* path;
        FetchLimits limits;
    };
    // The smaller limit has to end each fetch. /drip keeps sending, so there the total of 3
    // seconds is what counts; in the last case one second without data ends it long before the
    // total of 60.
    for (const Case& c : {
             Case {"/stall", {.stallSeconds = 60, .totalSeconds = 3}},
             Case {"/drip", {.stallSeconds = 60, .totalSeconds = 3}},
             Case {"/stall", {.stallSeconds = 1, .totalSeconds = 60}},
         }) {
        SoupURLLoader loader(c.limits);
        const Clock::time_point start = Clock::now();
        std::optional<content_test::Bytes> content;
        const Clock::duration unanswered
            = longestUnansweredWhile([&] { content = loader.dataWithContentsOfURL(urlFrom(server.url(c.path))); });
        EXPECT_FALSE(content) << c.path;
        EXPECT_LT(unanswered, std::chrono::seconds(1)) << c.path;
        // The 5 seconds on top are slack: 3 + 5 = 8 for the first two cases, 1 + 5 = 6 for the
        // last.
        EXPECT_LT(Clock::now() - start,
            std::chrono::seconds(std::min(c.limits.stallSeconds, c.limits.totalSeconds) + 5))
            << c.path;
    }
}

} // namespace
