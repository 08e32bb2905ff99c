#pragma once
// Reads one movie body from the open container and hands it to the player's
// stream, decrypted, 524,288 bytes at a time.

#include "content/ContentCipher.h"
#include "platform/FileHandle.h"
#include "platform/PluginStream.h"

#include <cstddef>
#include <cstdint>

namespace content {

constexpr std::size_t kChunkLength = 524288;

enum class BodyStreamResult {
    Streamed,
    RangeOutsideFile, // nothing sent: the range cannot lie inside the file
    ShortRead, // the file gave less than its size promised
};

// Streams the body at START..END of FILE: response (expected length END -
// START), one or more data blocks, finish. Nothing reaches the stream unless
// the range lies inside the file; a body that fits one chunk is read whole
// before the response goes out. If a later read still comes up short the
// stream is left unfinished rather than finished with a body shorter than
// announced.
BodyStreamResult streamMovieBody(platform::FileHandle& file, std::int32_t start, std::int32_t end,
    const std::uint8_t (&key)[kContentKeyLength], const std::uint8_t (&iv)[kContentKeyLength],
    const platform::URL& responseURL, platform::PluginStream& stream);

} // namespace content
