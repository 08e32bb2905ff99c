// The stream that keeps what the delegate sends for one request.
#include "platform/linux/flashview/BufferedPluginStream.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::linux_desktop::BufferedPluginStream;

namespace {

URL movieURL() { return *URL::URLWithString("file:///srv/data/wrapper/swf/Menu.swf"); }

URLResponse response(std::int64_t length) { return {movieURL(), std::nullopt, length, std::nullopt}; }

} // namespace

TEST(BufferedPluginStream, KeepsTheBodyInOrder)
{
    BufferedPluginStream stream(movieURL());
    EXPECT_EQ(stream.requestURL(), movieURL());
    stream.startStreamWithResponse(response(5));
    const std::uint8_t first[] = {1, 2, 3};
    const std::uint8_t second[] = {4};
    stream.receivedData(first);
    // An empty piece in the middle adds nothing and does not end the stream.
    stream.receivedData({});
    stream.receivedData(second);
    // The finishing call may bring a last piece, which goes after everything received so far; the
    // other tests pass null when there is none.
    Bytes last = {5};
    stream.finishedLoadingWithData(&last);
    EXPECT_TRUE(stream.wasStarted());
    EXPECT_TRUE(stream.isFinished());
    EXPECT_EQ(stream.response()->expectedContentLength, 5);
    EXPECT_EQ(stream.body(), (Bytes {1, 2, 3, 4, 5}));
}

TEST(BufferedPluginStream, AStreamLeftAloneIsNotStarted)
{
    BufferedPluginStream stream(movieURL());
    EXPECT_FALSE(stream.wasStarted());
    EXPECT_FALSE(stream.isFinished());
}

// A stream takes one response, then data, then one end. Calls that do not fit that order are
// dropped without harming the later ones that do.
TEST(BufferedPluginStream, IgnoresCallsOutOfOrder)
{
    BufferedPluginStream stream(movieURL());
    const std::uint8_t early[] = {9, 9};
    stream.receivedData(early); // before the response
    // An end before the response must not mark the stream finished, or the real response below
    // would come too late.
    stream.finishedLoadingWithData(nullptr);
    EXPECT_FALSE(stream.isFinished());

    stream.startStreamWithResponse(response(1));
    // The first response stands: the expected length stays 1, not 100.
    stream.startStreamWithResponse(response(100)); // a second response
    const std::uint8_t body[] = {7};
    stream.receivedData(body);
    stream.finishedLoadingWithData(nullptr);
    stream.receivedData(early); // after the end
    EXPECT_EQ(stream.response()->expectedContentLength, 1);
    EXPECT_EQ(stream.body(), (Bytes {7}));
}

TEST(BufferedPluginStream, AnEmptyBodyIsStillAnAnswer)
{
    BufferedPluginStream stream(movieURL());
    stream.startStreamWithResponse(response(0));
    stream.receivedData({});
    stream.finishedLoadingWithData(nullptr);
    // The started flag, not the body's size, tells an empty answer from none.
    EXPECT_TRUE(stream.wasStarted());
    EXPECT_TRUE(stream.body().empty());
}
