/*
 * Checks CurlURLLoader against real transfers: a file in a temporary folder and HTTP answers from
 * a small server running inside the test process. The server's constructor binds, listens and
 * starts a thread, and url() then gives addresses that lead to it. That thread takes connections
 * one after another, reads the request up to the blank line, looks the path up in answer(), sends
 * the reply and closes. The tests compare the fetched bytes, or expect no result for failures,
 * refused schemes and a redirect to a file. The two threads share m_stop, which ends the server's
 * loop.
 */
#include "platform/linux/services/CurlURLLoader.h"
#include "tests/content/ContainerFixture.h"
#include "tests/content/RecordingStream.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using content_test::urlFrom;

// A one-thread HTTP server on the loopback interface with canned answers by path.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is left at zero, so the kernel picks a free one at bind, and getsockname()
        // reads back which.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        // The thread still polls m_socket until it sees m_stop, so it is joined before the socket
        // is closed. That takes up to about 50 ms when idle.
        m_thread.join();
        ::close(m_socket);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    std::string answer(const std::string& path) const
    {
        if (path == "/ok")
            return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
        if (path == "/to-ok")
            return "HTTP/1.1 302 Found\r\nLocation: " + url("/ok") + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (path == "/to-file")
            return "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
    }

    void serve()
    {
        while (!m_stop) {
            pollfd waiting {m_socket, POLLIN, 0};
            // The timeout brings the loop back to m_stop; a plain accept() would block with no
            // client and the destructor's join would hang.
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char block[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(client, block, sizeof block, 0);
                if (n <= 0)
                    break;
                request.append(block, std::size_t(n));
            }
            // For "GET /ok HTTP/1.1" from is 4 and the next space is at 7, so the path is "/ok".
            // With no request at all, npos + 1 wraps to 0, the path is empty and the answer is
            // 404.
            const std::size_t from = request.find(' ') + 1;
            const std::string reply = answer(request.substr(from, request.find(' ', from) - from));
            (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

TEST(CurlURLLoader, FetchesFileAndWebURLs)
{
    ::setenv("no_proxy", "127.0.0.1", 1); // the loopback server is never reached through a proxy
    content_test::TempBundle folder;
    const content_test::Bytes content = content_test::patternBytes(70000, 8);
    // The space in the name checks that a path needing escapes in a URL still reaches the file.
    content_test::writeFile(folder.path() + "/a b.txt", content);
    LoopbackServer server;
    platform::linux_desktop::CurlURLLoader loader;

    EXPECT_EQ(loader.dataWithContentsOfURL(platform::URL::fileURLWithPath(folder.path() + "/a b.txt")), content);
    EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(server.url("/ok"))), (content_test::Bytes {'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(loader.dataWithContentsOfURL(urlFrom(server.url("/to-ok"))), (content_test::Bytes {'h', 'e', 'l', 'l', 'o'}));
}

TEST(CurlURLLoader, FailuresFetchNothing)
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    content_test::TempBundle folder;
    LoopbackServer server;
    platform::linux_desktop::CurlURLLoader loader;
    // The last entry relies on nothing listening on port 1.
    for (const std::string& text : {
             platform::URL::fileURLWithPath(folder.path() + "/missing.txt").absoluteString(),
             server.url("/missing"),  // an error status is no content
             server.url("/to-file"),  // a web page may not lead to a local file
             std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/x"), std::string("dict://127.0.0.1/x"),
             std::string("http://127.0.0.1:1/refused"),
         })
        EXPECT_FALSE(loader.dataWithContentsOfURL(urlFrom(text))) << text;
}

} // namespace
