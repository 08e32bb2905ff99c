#pragma once
// The player's stream object and the response that opens a stream.

#include "platform/Types.h"
#include "platform/URL.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct URLResponse {
    URL url;
    std::optional<std::string> MIMEType;
    std::int64_t expectedContentLength = -1;
    std::optional<std::string> textEncodingName;
};

struct URLRequest {
    platform::URL URL;
};

class PluginStream {
public:
    virtual ~PluginStream() = default;
    virtual const URL& requestURL() const = 0;
    virtual void startStreamWithResponse(const URLResponse& response) = 0;
    // One block of the body, in order. The bytes are valid only during the
    // call: a stream that keeps them takes a copy.
    virtual void receivedData(std::span<const std::uint8_t> data) = 0;
    // The end of the body; DATA is none or a last block.
    virtual void finishedLoadingWithData(const Bytes* data) = 0;
};

} // namespace platform
