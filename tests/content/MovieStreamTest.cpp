/*
 * Checks what a Flash view receives when it asks the delegate for a URL. The container tests write
 * a container, let the delegate load its index and send a request, then compare the calls and
 * bytes that a RecordingStream noted. The index stays in memory from install() on, while the body
 * is read from the file during the request, so a test can change the file in between. The last
 * test calls streamMovieBody() directly, with a fake file that runs out early.
 */
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "content/MovieBodyStreamer.h"
#include "tests/content/ContainerFixture.h"
#include "tests/content/RecordingStream.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using content_test::Bytes;
using content_test::ContainerImage;
using content_test::RecordingStream;
using content_test::urlFrom;
using Calls = std::vector<std::string>;

// The lookup key is the part from data/ on, in upper case. What stands before it does not count,
// as the requests with other schemes and folders below show.
constexpr const char* kMenuURL = "file:///course/data/wrapper/swf/Menu.swf";
constexpr const char* kMenuKey = "DATA/WRAPPER/SWF/MENU.SWF";

class MovieStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(delegate.key1, content_test::kTestKey.bytes, 16);
        std::memcpy(delegate.iv1, content_test::kTestIV.bytes, 16);
    }

    // Can be called again within a test: the new file replaces the old one and the same delegate
    // loads its index afresh.
    void install(const ContainerImage& image)
    {
        bundle.writeContainer(image.serialize());
        delegate.initMainApp();
    }

    // The delegate answers before it returns, so the stream handed back already holds the complete
    // record.
    RecordingStream request(const std::string& url)
    {
        RecordingStream stream(urlFrom(url));
        delegate.netscapeViewLoadStream(view, stream);
        return stream;
    }

    test_support::TempBundle bundle;
    test_double::FakePlatform platform {bundle.path()};
    GlyphGrove_Tuneup_SoundsAppDelegate delegate;
    test_double::FakeFlashView view {platform.log, {}};
};

TEST_F(MovieStreamTest, BodiesGoInChunksOf512KiBAndDecryptExactly)
{
    struct Case {
        std::size_t length;
        Calls calls;
    };
    // 524288 is 512 KiB. The last length is 1049576 = 2 * 524288 + 1000. An exact multiple gets no
    // empty chunk at its end, but an empty body still gets one.
    const Case cases[] = {
        {0, {"start", "data 0", "finish"}},
        {1, {"start", "data 1", "finish"}},
        {524288, {"start", "data 524288", "finish"}},
        {524289, {"start", "data 524288", "data 1", "finish"}},
        {1048576, {"start", "data 524288", "data 524288", "finish"}},
        {1048577 + 999, {"start", "data 524288", "data 524288", "data 1000", "finish"}},
    };
    for (const Case& c : cases) {
        ContainerImage image;
        image.movieArea = content_test::patternBytes(33, 7); // bodies need not start at 0
        const Bytes body = content_test::patternBytes(c.length, std::uint32_t(c.length));
        const std::uint32_t start = image.addMovie(kMenuKey, body);
        install(image);
        // Drops anything logged while loading, so that only the request's own line is left to
        // compare.
        platform.systemLog.lines.clear();

        RecordingStream stream = request(kMenuURL);
        EXPECT_EQ(stream.calls, c.calls) << c.length;
        ASSERT_EQ(stream.responses.size(), 1u);
        EXPECT_EQ(stream.responses[0].url.absoluteString(), kMenuURL);
        EXPECT_EQ(stream.responses[0].expectedContentLength, std::int64_t(c.length));
        EXPECT_FALSE(stream.responses[0].MIMEType);
        EXPECT_FALSE(stream.responses[0].textEncodingName);
        EXPECT_TRUE(stream.body == body) << c.length;
        EXPECT_EQ(delegate.startOffset, std::int32_t(start));
        EXPECT_EQ(delegate.endOffset, std::int32_t(start + c.length));
        // Logged in lower case, while the response above keeps the URL as it was sent.
        EXPECT_EQ(platform.systemLog.lines, Calls {"file:///course/data/wrapper/swf/menu.swf"});
    }
}

TEST_F(MovieStreamTest, ContainerIsTheBundleResourceOpenedAfreshForEachAnsweredRequest)
{
    ContainerImage image;
    image.addMovie(kMenuKey, content_test::patternBytes(10, 1));
    install(image);
    const std::string lookup = "bundle.pathForResourceOfType glyphgrove bin -> " + bundle.containerPath();
    // One lookup comes from loading the index; the two answered requests below add one each, which
    // makes 3.
    EXPECT_EQ(platform.log.count(lookup), 1);
    request(kMenuURL);
    request(kMenuURL);
    EXPECT_EQ(platform.log.count(lookup), 3);
    request("file:///course/data/wrapper/swf/Unknown.swf"); // not found: the container is not opened
    EXPECT_EQ(platform.log.count(lookup), 3);
}

// CFB takes the keystream for each block from the ciphertext block before it. A decryptor carried
// over from the previous movie would garble the first 16 bytes of the next one.
TEST_F(MovieStreamTest, EveryRequestStartsAFreshDecryptor)
{
    ContainerImage image;
    const Bytes menu = content_test::patternBytes(70000, 1);
    const Bytes song = content_test::patternBytes(600000, 2);
    image.addMovie(kMenuKey, menu);
    image.addMovie("DATA/WRAPPER/SWF/SONG.SWF", song);
    install(image);
    EXPECT_TRUE(request(kMenuURL).body == menu);
    EXPECT_TRUE(request("gg://host/base/data/wrapper/swf/song.swf").body == song);
    EXPECT_TRUE(request("FILE:///other/DATA/WRAPPER/SWF/MENU.SWF").body == menu);
    EXPECT_TRUE(request(kMenuURL).body == menu);
}

TEST_F(MovieStreamTest, UnanswerableRequestsReachNoStreamCall)
{
    ContainerImage image;
    image.addMovie(kMenuKey, content_test::patternBytes(10, 1));
    install(image);
    platform.systemLog.lines.clear();
    // Each is close to the menu's URL but differs from it: another name, another ending, a query
    // string.
    for (const char* url : {"file:///course/data/wrapper/swf/Other.swf", "http://example.com/Menu.swf.html",
             "file:///course/data/wrapper/swf/Menu.swf?x=1"}) {
        EXPECT_TRUE(request(url).calls.empty()) << url;
    }
    EXPECT_EQ(platform.systemLog.lines.size(), 3u); // the URL lines and nothing more
}

TEST_F(MovieStreamTest, RejectedContainerAnswersNothing)
{
    ContainerImage image;
    image.addMovie(kMenuKey, content_test::patternBytes(10, 1));
    // One more than the longest index accepted, so the index is dropped and the entry in it cannot
    // be found.
    image.lengthField = 4049;
    install(image);
    EXPECT_EQ(delegate.headerSz, 0);
    EXPECT_TRUE(request(kMenuURL).calls.empty());
}

TEST_F(MovieStreamTest, HostileEntriesSendNothing)
{
    // The entry is found each time, but its range is refused. As signed numbers, 0xFFFFFFF0 is -16
    // and 0x80000000 is the lowest value there is; both of those ranges have a positive length (26
    // and 16), so comparing start with end is not enough to catch them. 442 is one byte past the
    // file.
    struct Case {
        const char* name;
        std::uint32_t start;
        std::uint32_t end;
    };
    // The movie area is 100 bytes; the file is 100 + 12 * 2 + 317 = 441 bytes.
    const Case cases[] = {
        {"end before start", 50, 40},
        {"negative start", 0xFFFFFFF0u, 10},
        {"negative both", 0x80000000u, 0x80000010u},
        {"end past the file", 90, 442},
        {"start past the file", 500, 600},
        {"huge end", 0, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        ContainerImage image;
        image.movieArea = content_test::patternBytes(100, 3);
        image.addEntry(content_test::zlibCrc32(kMenuKey), c.start, c.end);
        image.addEntry(0, 0, 0);
        install(image);
        EXPECT_TRUE(request(kMenuURL).calls.empty()) << c.name;
    }
}

TEST_F(MovieStreamTest, RangeReachingTheFileEndIsServed)
{
    // Not inside the movie area, but inside the file: it can be read whole.
    ContainerImage image;
    image.movieArea = content_test::patternBytes(100, 3);
    image.addEntry(content_test::zlibCrc32(kMenuKey), 400, 441);
    image.addEntry(0, 0, 0);
    install(image);
    RecordingStream stream = request(kMenuURL);
    // 441 - 400 = 41 bytes. They come from the trailer, not from an encrypted body, so only the
    // calls are compared.
    EXPECT_EQ(stream.calls, (Calls {"start", "data 41", "finish"}));
}

TEST_F(MovieStreamTest, ContainerGoneAtRequestTimeSendsNothing)
{
    ContainerImage image;
    image.addMovie(kMenuKey, content_test::patternBytes(10, 1));
    install(image);
    bundle.removeContainer();
    EXPECT_TRUE(request(kMenuURL).calls.empty());

    // Replaced by a shorter file: the entry now lies outside it.
    bundle.writeContainer(Bytes(5, 0));
    // The index loaded by install() still says 0 to 10, but the file now has 5 bytes.
    EXPECT_TRUE(request(kMenuURL).calls.empty());
}

TEST_F(MovieStreamTest, PassThroughSendsTheWholeContentOnce)
{
    const Bytes page = content_test::patternBytes(3000, 4);
    platform.urlLoader.contents["http://example.com/lip.txt"] = page;
    RecordingStream stream = request("http://example.com/lip.txt");
    EXPECT_EQ(stream.calls, (Calls {"start", "data 3000", "finish"}));
    ASSERT_EQ(stream.responses.size(), 1u);
    EXPECT_EQ(stream.responses[0].expectedContentLength, 3000);
    EXPECT_FALSE(stream.responses[0].MIMEType);
    EXPECT_TRUE(stream.body == page);

    // The loader is asked but has nothing to give, so not even a start is sent.
    EXPECT_TRUE(request("http://example.com/missing.txt").calls.empty());
    EXPECT_EQ(platform.urlLoader.requests, (Calls {"http://example.com/lip.txt", "http://example.com/missing.txt"}));
    // Movies never go to the loader, found or not.
    request("http://example.com/x.swf");
    EXPECT_EQ(platform.urlLoader.requests.size(), 2u);
}

TEST_F(MovieStreamTest, PolicyQueriesAreLogged)
{
    platform.systemLog.lines.clear();
    EXPECT_EQ(delegate.netscapeViewShouldLoadRequestOnTarget(view, {urlFrom("HTTPS://Example.com/")}, 0), 1);
    EXPECT_EQ(delegate.netscapeViewShouldLoadRequestOnTarget(view, {urlFrom("file:///a/b.html")}, 3), 2);
    EXPECT_EQ(platform.systemLog.lines, (Calls {"https://example.com/", "file:///a/b.html"}));
}

// A file that promises more than it gives: the size check passes, a read
// comes up short.
class ShortFile final : public platform::FileHandle {
public:
    // SIZE is the length claimed, READABLE the number of bytes that all reads together will give.
    ShortFile(std::uint64_t size, std::size_t readable) : m_size(size), m_readable(readable) { }
    std::uint64_t seekToEndOfFile() override { return m_size; }
    // The position is ignored: m_readable counts down across the reads wherever they start.
    bool seekToFileOffset(std::uint64_t) override { return true; }
    platform::Bytes readDataOfLength(std::size_t) override { return {}; }
    std::size_t readInto(void* buffer, std::size_t length) override
    {
        const std::size_t n = std::min(length, m_readable);
        std::memset(buffer, 0, n);
        m_readable -= n;
        return n;
    }
    platform::Bytes readDataToEndOfFile() override { return {}; }
    void closeFile() override { }

private:
    std::uint64_t m_size;
    std::size_t m_readable;
};

TEST(MovieBodyStreamer, ShortReadsNeverFinishTheStream)
{
    struct Case {
        std::size_t readable;
        Calls calls;
        content::BodyStreamResult result;
    };
    // The range of 1500000 bytes needs two full chunks and one of 451424. With 600000 readable,
    // the second read gets 75712 bytes and they are not passed on; with 1048576, the third read
    // gets none.
    const Case cases[] = {
        {1000, {}, content::BodyStreamResult::ShortRead}, // inside the first chunk: nothing sent
        {600000, {"start", "data 524288"}, content::BodyStreamResult::ShortRead}, // later: left unfinished
        {1048576, {"start", "data 524288", "data 524288"}, content::BodyStreamResult::ShortRead},
    };
    for (const Case& c : cases) {
        ShortFile file(2000000, c.readable);
        RecordingStream stream(urlFrom(kMenuURL));
        const std::uint8_t key[16] {};
        EXPECT_EQ(content::streamMovieBody(file, 0, 1500000, key, key, stream.requestURL(), stream), c.result);
        EXPECT_EQ(stream.calls, c.calls) << c.readable;
    }
}

} // namespace
