#pragma once
// The stream handed to the delegate for one request of the player: it keeps
// what the delegate sends, to answer the web page once the delegate returns.

#include "platform/PluginStream.h"

#include <optional>

namespace platform::linux_desktop {

class BufferedPluginStream final : public PluginStream {
public:
    explicit BufferedPluginStream(URL requestURL) : m_requestURL(std::move(requestURL)) { }

    const URL& requestURL() const override { return m_requestURL; }
    void startStreamWithResponse(const URLResponse& response) override;
    void receivedData(std::span<const std::uint8_t> data) override;
    void finishedLoadingWithData(const Bytes* data) override;

    // Whether the delegate answered at all; a request it left alone is
    // answered "not found".
    bool wasStarted() const { return m_response.has_value(); }
    bool isFinished() const { return m_finished; }
    const std::optional<URLResponse>& response() const { return m_response; }
    const Bytes& body() const { return m_body; }
    Bytes takeBody() { return std::move(m_body); }

private:
    URL m_requestURL;
    std::optional<URLResponse> m_response;
    Bytes m_body;
    bool m_finished = false;
};

} // namespace platform::linux_desktop
