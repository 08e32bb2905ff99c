/*
 * Collects one response and its body in arrival order: data counts only after the response has
 * come and before the finish.
 */
#include "platform/linux/flashview/BufferedPluginStream.h"

namespace platform::linux_desktop {

void BufferedPluginStream::startStreamWithResponse(const URLResponse& response)
{
    // A second response would restart the body; the player takes the first.
    if (m_response)
        return;
    m_response = response;
    // The announced length only sizes the buffer: a shorter or longer body is kept as sent, and
    // zero or less reserves nothing.
    if (response.expectedContentLength > 0)
        m_body.reserve(std::size_t(response.expectedContentLength));
}

void BufferedPluginStream::receivedData(std::span<const std::uint8_t> data)
{
    if (!m_response || m_finished)
        return;
    m_body.insert(m_body.end(), data.begin(), data.end());
}

void BufferedPluginStream::finishedLoadingWithData(const Bytes* data)
{
    if (!m_response || m_finished)
        return;
    if (data)
        m_body.insert(m_body.end(), data->begin(), data->end());
    m_finished = true;
}

} // namespace platform::linux_desktop
