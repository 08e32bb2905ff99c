#include "content/MovieBodyStreamer.h"

#include <memory>

namespace content {

BodyStreamResult streamMovieBody(platform::FileHandle& file, std::int32_t start, std::int32_t end,
    const std::uint8_t (&key)[kContentKeyLength], const std::uint8_t (&iv)[kContentKeyLength],
    const platform::URL& responseURL, platform::PluginStream& stream)
{
    const std::uint64_t size = file.seekToEndOfFile();
    if (start < 0 || end < start || std::uint64_t(end) > size || !file.seekToFileOffset(std::uint64_t(start)))
        return BodyStreamResult::RangeOutsideFile;

    // The body length fits 31 bits; the running sums are kept in 64 so that
    // the last chunk's test cannot overflow.
    const std::int64_t bodyLength = std::int64_t(end) - std::int64_t(start);
    const platform::URLResponse response {responseURL, std::nullopt, bodyLength, std::nullopt};

    // Each chunk is read into the working buffer and decrypted where it lies:
    // one buffer keeps the chunk in the processor's cache between the steps.
    auto working = std::make_unique<std::uint8_t[]>(kChunkLength); // value-initialised: zero-filled
    ContentDecryptor decryptor(key, iv);

    bool started = false;
    std::int64_t bytesSent = 0;
    std::int64_t chunkLength = std::int64_t(kChunkLength);
    do {
        if (bytesSent + chunkLength >= bodyLength)
            chunkLength = bodyLength - bytesSent;
        const std::size_t chunk = std::size_t(chunkLength);
        if (file.readInto(working.get(), chunk) != chunk)
            return BodyStreamResult::ShortRead;
        if (!started) {
            stream.startStreamWithResponse(response);
            started = true;
        }
        decryptor.process(working.get(), working.get(), chunk);
        stream.receivedData({working.get(), chunk});
        bytesSent += chunkLength;
    } while (bytesSent < bodyLength);

    stream.finishedLoadingWithData(nullptr);
    return BodyStreamResult::Streamed;
}

} // namespace content
