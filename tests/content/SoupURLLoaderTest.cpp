/*
 * Runs SoupURLLoader against local files and a small HTTP server in the same process. The fixture
 * gives a test its own LoopbackServer and temporary folder; the test builds a URL, calls
 * dataWithContentsOfURL and checks the optional result, where no value means that the fetch failed
 * or was refused. Server paths stand for situations, such as /loop, /stall or /drip. The last test
 * also makes the call under longestUnansweredWhile, since the loader must wait without freezing
 * the caller's GLib main loop.
 */
#include "platform/linux/SoupURLLoader.h"
#include "tests/content/ContainerFixture.h"
#include "tests/content/RecordingStream.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using content_test::urlFrom;
using platform::linux_desktop::FetchLimits;
using platform::linux_desktop::SoupURLLoader;
using Clock = std::chrono::steady_clock;

// An HTTP server on the loopback interface with canned answers by path, one
// thread per connection so that a stalled answer holds no other.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 in the zeroed address lets the kernel choose a free port, so parallel runs do not
        // clash; getsockname then reads back which one it chose.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        // The order matters: m_connections has no lock, so the accepting thread must have ended
        // before the list is walked. Raising m_stop first ends both kinds of thread, and the
        // socket is closed after its last use.
        m_stop = true;
        m_thread.join();
        for (std::thread& connection : m_connections)
            connection.join();
        ::close(m_socket);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    static std::string redirectTo(const std::string& location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    std::string answer(const std::string& path) const
    {
        if (path == "/ok")
            return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
        if (path == "/to-ok")
            return redirectTo(url("/ok"));
        // A relative Location: against /relative-to-ok, ok resolves to /ok.
        if (path == "/relative-to-ok")
            return redirectTo("ok");
        if (path == "/to-file")
            return redirectTo("file:///etc/passwd");
        if (path == "/loop")
            return redirectTo(url("/loop"));
        // Announces 2^40 bytes but sends five, so that the refusal can come from the announced
        // length.
        if (path == "/huge")
            return "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\nConnection: close\r\n\r\nhello";
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
    }

    // Sleeps in steps of 10 ms so that the destructor need not wait out a ten-minute stall.
    // Returns false once the server is stopping, which also ends the drip loop.
    bool waitUnlessStopped(int milliseconds) const
    {
        for (int waited = 0; waited < milliseconds && !m_stop; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !m_stop;
    }

    void respond(int client) const
    {
        std::string request;
        char block[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, block, sizeof block, 0);
            if (n <= 0)
                break;
            request.append(block, std::size_t(n));
        }
        // Takes the text between the first two spaces: GET /ok HTTP/1.1 gives /ok. If the client
        // closed without sending anything, npos + 1 wraps to 0, the path is empty and the answer
        // is 404.
        const std::size_t from = request.find(' ') + 1;
        const std::string path = request.substr(from, request.find(' ', from) - from);
        if (path == "/stall") { // the request is taken, and never answered
            waitUnlessStopped(600000);
        } else if (path == "/drip") { // a body that comes at a few bytes a second
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
            (void)!::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            // One byte every 200 ms keeps the connection from counting as stalled, and the
            // announced 100000 bytes would take over five hours. MSG_NOSIGNAL turns a client that
            // hung up into a failed send, which ends the loop, where SIGPIPE would end the test
            // process.
            while (waitUnlessStopped(200) && ::send(client, "x", 1, MSG_NOSIGNAL) == 1) { }
        } else {
            const std::string reply = answer(path);
            (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    void serve()
    {
        while (!m_stop) {
            pollfd waiting {m_socket, POLLIN, 0};
            // The 50 ms timeout lets the loop notice m_stop; a plain accept would block, and the
            // destructor would hang in join.
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            int client = ::accept(m_socket, nullptr, nullptr);
            if (client >= 0)
                m_connections.emplace_back([this, client] { respond(client); });
        }
    }

    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    std::vector<std::thread> m_connections;
};

// The longest time the calling thread's main loop went without dispatching
// a 20 ms timer while `work` ran: how long a window would not have answered.
template<typename Work> Clock::duration longestUnansweredWhile(Work work)
{
    struct Ticks {
        Clock::time_point last = Clock::now();
        Clock::duration longest {};
    } ticks;
    auto tick = [](gpointer data) -> gboolean {
        auto& t = *static_cast<Ticks*>(data);
        const Clock::time_point now = Clock::now();
        t.longest = std::max(t.longest, now - t.last);
        t.last = now;
        return G_SOURCE_CONTINUE;
    };
    const guint timer = g_timeout_add(20, tick, &ticks);
    work();
    g_source_remove(timer);
    // Counts the time since the last tick. Work that blocks for 3 s without running the loop
    // dispatches no timer, so longest would still be 0 without this line.
    ticks.longest = std::max(ticks.longest, Clock::now() - ticks.last);
    return ticks.longest;
}

class SoupURLLoaderTest : public testing::Test {
protected:
    // The loopback server is never reached through a proxy.
    void SetUp() override { ::setenv("no_proxy", "127.0.0.1", 1); }

    content_test::TempBundle folder;
    LoopbackServer server;
};

const content_test::Bytes kHello {'h', 'e', 'l', 'l', 'o'};

TEST_F(SoupURLLoaderTest, FetchesFileAndWebURLs)
{
    const content_test::Bytes content = content_test::patternBytes(70000, 8);
    content_test::writeFile(folder.path() + "/a b.txt", content);
    SoupURLLoader loader;

    EXPECT_EQ(loader.dataWithContentsOfURL(platform::URL::fileURLWithPath(folder.path() + "/a b.txt")), content);
    for (const char* path : {"/ok", "/to-ok", "/relative-to-ok"})
        EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(server.url(path))), kHello) << path;
}

TEST_F(SoupURLLoaderTest, FailuresFetchNothing)
{
    SoupURLLoader loader;
    // An empty optional is wanted, not empty content. The target of /to-file normally exists, so
    // that case fails by the ban on such redirects and not for want of a file.
    for (const std::string& text : {
             platform::URL::fileURLWithPath(folder.path() + "/missing.txt").absoluteString(),
             server.url("/missing"), // an error status is no content
             server.url("/to-file"), // a web page may not lead to a local file
             server.url("/loop"),    // redirects are counted
             server.url("/huge"),    // an announced length above the limit is refused before the body
             std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/x"), std::string("dict://127.0.0.1/x"),
             std::string("http://127.0.0.1:1/refused"), std::string("http:///no-host"),
         })
        EXPECT_FALSE(loader.dataWithContentsOfURL(urlFrom(text))) << text;
}

TEST_F(SoupURLLoaderTest, ContentUpToTheLimitOnly)
{
    content_test::writeFile(folder.path() + "/five", kHello);
    const std::string urls[] = {platform::URL::fileURLWithPath(folder.path() + "/five").absoluteString(), server.url("/ok")};
    struct Case {
        std::size_t limit;
        bool fetched;
    };
    // Both sources hold five bytes, so a limit of 5 must let them through and 4 must not: the
    // limit itself is still allowed.
    for (const Case& c : {Case {4, false}, Case {5, true}}) {
        SoupURLLoader loader(FetchLimits {.maxContentLength = c.limit});
        for (const std::string& url : urls)
            EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(url)).has_value(), c.fetched) << url << " limit " << c.limit;
    }
}

// Paths that open() or read() would wait on for good fail at once.
TEST_F(SoupURLLoaderTest, FilesOtherThanRegularOnesFailAtOnce)
{
    // Nobody opens the pipe for writing, so a plain blocking open for reading would not return.
    const std::string fifo = folder.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SoupURLLoader loader;
    for (const std::string& path : {fifo, std::string("/dev/ptmx"), std::string("/dev/zero"), std::string("/dev/tty"), folder.path()}) {
        if (!std::filesystem::exists(path))
            continue;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(loader.dataWithContentsOfURL(platform::URL::fileURLWithPath(path))) << path;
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
    // In each case one limit is 60 s, so finishing within the bound shows that the other took
    // effect: min(60, 3) + 5 gives 8 s, min(1, 60) + 5 gives 6 s. For /drip that has to be the
    // total limit, as its bytes keep coming.
    for (const Case& c : {
             Case {"/stall", {.stallSeconds = 60, .totalSeconds = 3}},
             Case {"/drip", {.stallSeconds = 60, .totalSeconds = 3}},
             Case {"/stall", {.stallSeconds = 1, .totalSeconds = 60}},
         }) {
        SoupURLLoader loader(c.limits);
        const Clock::time_point start = Clock::now();
        std::optional<content_test::Bytes> content;
        const Clock::duration unanswered = longestUnansweredWhile([&] { content = loader.dataWithContentsOfURL(urlFrom(server.url(c.path))); });
        EXPECT_FALSE(content) << c.path;
        // Holds only if the loader keeps the calling thread's main loop running while it waits.
        EXPECT_LT(unanswered, std::chrono::seconds(1)) << c.path;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(std::min(c.limits.stallSeconds, c.limits.totalSeconds) + 5)) << c.path;
    }
}

} // namespace
