/*
 * Stands in for the player in content tests: the code under test drives it through the
 * platform::PluginStream interface, and the test then compares the public vectors, where a call
 * order may read start, data 5, finish.
 */
#pragma once
// A player stream that records every call in order and keeps the body.

#include "platform/PluginStream.h"

#include <string>
#include <vector>

namespace content_test {

class RecordingStream final : public platform::PluginStream {
public:
    explicit RecordingStream(platform::URL url) : m_url(std::move(url)) { }

    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse& response) override
    {
        calls.push_back("start");
        responses.push_back(response);
    }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        calls.push_back("data " + std::to_string(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    }
    // Records whether data was handed over, not its bytes; body grows through receivedData alone.
    void finishedLoadingWithData(const platform::Bytes* data) override
    {
        calls.push_back(data ? "finish with data" : "finish");
    }

    std::vector<std::string> calls;
    std::vector<platform::URLResponse> responses;
    platform::Bytes body;

private:
    platform::URL m_url;
};

platform::URL urlFrom(const std::string& text);

} // namespace content_test
