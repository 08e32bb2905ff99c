/*
 * Listens on a free loopback port and answers each connection from its request path, so that a
 * client's limits, redirects and decoding can be tested without a network. The constructor starts
 * an accept thread, which hands each client to a thread of its own; that thread reads the request,
 * picks a fixed reply, a slow one or a generated body, and closes the connection. The test steers
 * bodies in progress through atomic flags that the connection threads poll. Destruction raises the
 * stop flag, which ends the timed waits, and then joins the threads.
 */
#pragma once
// An HTTP server on the loopback interface with canned answers by path, for
// the pass-through loads: "/ok" (5 bytes), redirects ("/to-ok",
// "/relative-to-ok", "/to-file", "/loop", "/chain/N": N redirects before
// "/ok"), "/huge" (announces 1 TiB),
// "/stall" (takes the request and never answers), "/drip" (a body at five
// bytes a second); big bodies of N bytes without a length: "/gzip/N" (zeros,
// gzip-encoded: a bomb of about N/1000 bytes on the wire), "/chunked/N"
// (chunked), "/hold/N" (N bytes, then the end once release() is called),
// "/part/N" (N bytes, N more once releaseParts() is called, then the end);
// anything else is 404.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace content_test {

// One thread per connection, so that a stalled answer holds no other.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one and servers in parallel tests don't
        // collide; getsockname then reads back the number that url() needs.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        m_port = ntohs(address.sin_port);
        // Started last, since serve() uses the listening socket at once.
        m_thread = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        // The accept thread is joined before the connections are walked, because it appends to
        // that vector.
        m_thread.join();
        for (std::thread& connection : m_connections)
            connection.join();
        ::close(m_socket);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Ends the bodies of "/hold/N" that were sent whole.
    void release() { m_released = true; }
    // Sends the second halves of "/part/N".
    void releaseParts() { m_partsReleased = true; }

private:
    inline static const std::string kChain = "/chain/";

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
        // Resolved against "/relative-to-ok", this leads to "/ok".
        if (path == "/relative-to-ok")
            return redirectTo("ok");
        if (path == "/to-file")
            return redirectTo("file:///etc/passwd");
        if (path == "/loop")
            return redirectTo(url("/loop"));
        if (path.rfind(kChain, 0) == 0) {
            const int left = std::stoi(path.substr(kChain.size()));
            // "/chain/2" leads to "/chain/1" and that to "/ok", which makes two redirects.
            return redirectTo(left > 1 ? url(kChain + std::to_string(left - 1)) : url("/ok"));
        }
        if (path == "/huge")
            return "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\nConnection: close\r\n\r\nhello";
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
    }

    static bool sendAll(int client, const void* data, std::size_t length)
    {
        // A short count is treated as failure, like an error. MSG_NOSIGNAL turns a client that has
        // hung up into a failed send; SIGPIPE would end the test process.
        return ::send(client, data, length, MSG_NOSIGNAL) == ssize_t(length);
    }

    // LENGTH zeros in blocks, each through SEND, until one fails.
    template<typename Send>
    static void sendZeros(std::size_t length, Send send)
    {
        const std::vector<char> zeros(65536, 0);
        for (std::size_t sent = 0; sent < length;) {
            // The last block is cut to fit: 65537 bytes go out as 65536 and then 1.
            const std::size_t count = std::min(zeros.size(), length - sent);
            if (!send(zeros.data(), count))
                return;
            sent += count;
        }
    }

    static void sendGzipZeros(int client, std::size_t length)
    {
        z_stream stream {};
        // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its
        // own.
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        std::vector<unsigned char> out(65536);
        auto deflated = [&](const char* data, std::size_t count, int flush) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            stream.avail_in = uInt(count);
            // A full output buffer means deflate may have more pending, so it is called again
            // until space is left over. Often a block yields no output yet; sending zero bytes
            // then counts as success.
            do {
                stream.next_out = out.data();
                stream.avail_out = uInt(out.size());
                deflate(&stream, flush);
                if (!sendAll(client, out.data(), out.size() - stream.avail_out))
                    return false;
            } while (stream.avail_out == 0);
            return true;
        };
        sendZeros(length, [&](const char* data, std::size_t count) { return deflated(data, count, Z_NO_FLUSH); });
        // Flushes what deflate still buffers and writes the gzip trailer, without which the client
        // would see a truncated stream.
        deflated(nullptr, 0, Z_FINISH);
        deflateEnd(&stream);
    }

    void sendBig(int client, const std::string& path) const
    {
        // "/gzip/100" splits into the kind "/gzip" and the length 100.
        const std::size_t slash = path.find('/', 1);
        const std::string kind = path.substr(0, slash);
        const std::size_t length = std::stoull(path.substr(slash + 1));
        std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        // No kind announces a length: chunked bodies end with their last chunk, the others when
        // the connection closes.
        head += kind == "/gzip"  ? "Content-Encoding: gzip\r\n"
            : kind == "/chunked" ? "Transfer-Encoding: chunked\r\n"
                                 : "";
        head += "\r\n";
        if (!sendAll(client, head.data(), head.size()))
            return;
        if (kind == "/gzip") {
            sendGzipZeros(client, length);
        } else if (kind == "/chunked") {
            char size[32];
            sendZeros(length, [&](const char* data, std::size_t count) {
                // Chunk sizes are hexadecimal, so a full block of 65536 bytes is headed "10000".
                const int made = std::snprintf(size, sizeof size, "%zx\r\n", count);
                return sendAll(client, size, std::size_t(made)) && sendAll(client, data, count)
                    && sendAll(client, "\r\n", 2);
            });
            // The zero-sized chunk marks the end of the body.
            sendAll(client, "0\r\n\r\n", 5);
        } else {
            auto send = [&](const char* data, std::size_t count) { return sendAll(client, data, count); };
            sendZeros(length, send);
            const std::atomic<bool>& released = kind == "/part" ? m_partsReleased : m_released;
            // Keeps the connection open, and so the body unfinished, until the flag is set or the
            // server stops. "/part/3" sends 6 bytes in all.
            while (!released && waitUnlessStopped(10)) { }
            if (kind == "/part")
                sendZeros(length, send);
        }
    }

    bool waitUnlessStopped(int milliseconds) const
    {
        // Sleeps in 10 ms steps so that a stop is noticed early; a wait of 25 becomes 30. The
        // result tells whether the server is still running.
        for (int waited = 0; waited < milliseconds && !m_stop; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !m_stop;
    }

    void respond(int client) const
    {
        std::string request;
        char block[1024];
        // A request may arrive in pieces, so reading goes on to the blank line that ends its
        // headers, or until the client closes or fails.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, block, sizeof block, 0);
            if (n <= 0)
                break;
            request.append(block, std::size_t(n));
        }
        // In "GET /ok HTTP/1.1" the path starts at 4 and runs for 3 characters. An empty request
        // wraps npos + 1 to 0, gives an empty path and gets the 404.
        const std::size_t from = request.find(' ') + 1;
        const std::string path = request.substr(from, request.find(' ', from) - from);
        if (path == "/stall") { // the request is taken, and never answered
            waitUnlessStopped(600000);
        } else if (path == "/drip") { // a body that comes at a few bytes a second
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
            (void)!::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            // Ends when the client hangs up or the server stops; the announced length would take
            // over five hours.
            while (waitUnlessStopped(200) && ::send(client, "x", 1, MSG_NOSIGNAL) == 1) { }
        } else if (path.rfind("/gzip/", 0) == 0 || path.rfind("/chunked/", 0) == 0 || path.rfind("/hold/", 0) == 0
            || path.rfind("/part/", 0) == 0) {
            sendBig(client, path);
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
            // The 50 ms timeout lets the loop see m_stop; a blocking accept would leave the
            // destructor waiting in join.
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
    // Neither release flag is ever cleared, so later bodies of that kind on the same server don't
    // pause.
    std::atomic<bool> m_released {false};
    std::atomic<bool> m_partsReleased {false};
    std::thread m_thread;
    std::vector<std::thread> m_connections;
};

} // namespace content_test
