#include "platform/linux/flashview/SwfActionInjector.h"

#include "swfgen/Actions.h"
#include "swfgen/Tags.h"

#include "platform/linux/flashview/HostMovieAction.h"

#include <zlib.h>

namespace platform::linux_desktop {

namespace {

constexpr std::size_t kHeaderSize = 8; // signature, version, file length

using swfgen::TagCode;

// Tags that describe the file rather than its first frame; the action goes
// after them so that the player still finds them at the start.
bool isFileLevelTag(std::uint16_t code)
{
    switch (TagCode(code)) {
    case TagCode::SetBackgroundColor:
    case TagCode::ProductInfo:
    case TagCode::EnableDebugger:
    case TagCode::DebugID:
    case TagCode::EnableDebugger2:
    case TagCode::ScriptLimits:
    case TagCode::FileAttributes:
    case TagCode::Metadata:
        return true;
    default:
        return false;
    }
}

Bytes doActionTag(const Bytes& code)
{
    swfgen::ByteWriter tag;
    swfgen::writeTag(tag, swfgen::doActionTag(code));
    return tag.bytes();
}

std::optional<Bytes> inflated(std::span<const std::uint8_t> compressed, std::size_t expectedSize)
{
    Bytes out(expectedSize);
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    int status = inflate(&stream, Z_FINISH);
    std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    // Some tools write a stream that ends early or without its trailer;
    // players take whatever inflates.
    if (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR)
        return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<Bytes> deflated(std::span<const std::uint8_t> plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    // The movie goes no further than to the page on this machine: speed
    // counts, size hardly.
    if (compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_SPEED) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

// Offset of the first tag in an uncompressed body (the bytes after the
// 8-byte header): past the frame rectangle, frame rate and frame count.
std::optional<std::size_t> firstTagOffset(const Bytes& body)
{
    if (body.empty())
        return std::nullopt;
    unsigned bits = body[0] >> 3;
    std::size_t rectBytes = (5 + 4 * bits + 7) / 8;
    std::size_t offset = rectBytes + 4;
    if (offset > body.size())
        return std::nullopt;
    return offset;
}

} // namespace

std::optional<Bytes> withSetVariableCallback(std::span<const std::uint8_t> movie,
    std::span<const std::string_view> liveVariables)
{
    if (movie.size() < kHeaderSize || movie[1] != 'W' || movie[2] != 'S')
        return std::nullopt;
    bool compressed = movie[0] == 'C';
    if (!compressed && movie[0] != 'F')
        return std::nullopt;
    std::uint32_t fileLength = std::uint32_t(movie[4]) | std::uint32_t(movie[5]) << 8 | std::uint32_t(movie[6]) << 16
        | std::uint32_t(movie[7]) << 24;
    if (fileLength < kHeaderSize)
        return std::nullopt;

    std::span<const std::uint8_t> rest = movie.subspan(kHeaderSize);
    Bytes body;
    if (compressed) {
        auto plain = inflated(rest, fileLength - kHeaderSize);
        if (!plain)
            return std::nullopt;
        body = std::move(*plain);
    } else {
        body.assign(rest.begin(),
            rest.begin() + std::ptrdiff_t(std::min<std::size_t>(rest.size(), fileLength - kHeaderSize)));
    }

    auto offset = firstTagOffset(body);
    if (!offset)
        return std::nullopt;
    std::size_t at = *offset;
    while (true) {
        if (at + 2 > body.size())
            return std::nullopt;
        std::uint16_t codeAndLength = std::uint16_t(body[at] | body[at + 1] << 8);
        std::uint16_t code = codeAndLength >> 6;
        std::size_t headerLength = 2;
        std::size_t length = codeAndLength & 0x3f;
        if (length == 0x3f) {
            if (at + 6 > body.size())
                return std::nullopt;
            length = std::size_t(body[at + 2]) | std::size_t(body[at + 3]) << 8 | std::size_t(body[at + 4]) << 16
                | std::size_t(body[at + 5]) << 24;
            headerLength = 6;
        }
        if (at + headerLength + length > body.size())
            return std::nullopt;
        if (TagCode(code) == TagCode::FileAttributes && length >= 1
            && (body[at + headerLength] & swfgen::kFileAttributesActionScript3))
            return std::nullopt;
        if (TagCode(code) == TagCode::End || !isFileLevelTag(code))
            break;
        at += headerLength + length;
    }

    // The action names the length of the file it is in, which does not
    // depend on the number (pushed at a fixed width); a length past what the
    // action counts leaves its size code out.
    auto actionTag = [&](std::uint32_t doctoredLength) {
        return doActionTag(hostMovieAction({liveVariables, fileLength, doctoredLength,
            std::uint32_t(std::min<std::size_t>(movie.size(), UINT32_MAX))}));
    };
    Bytes tag = actionTag(fileLength);
    Bytes named = actionTag(std::uint32_t(kHeaderSize + body.size() + tag.size()));
    tag = named.size() == tag.size() ? std::move(named) : actionTag(0);
    body.insert(body.begin() + std::ptrdiff_t(at), tag.begin(), tag.end());
    const auto newLength = std::uint32_t(kHeaderSize + body.size());

    Bytes out(movie.begin(), movie.begin() + kHeaderSize);
    for (int i = 0; i < 4; ++i)
        out[4 + std::size_t(i)] = std::uint8_t(newLength >> (8 * i));
    if (compressed) {
        auto packed = deflated(body);
        if (!packed)
            return std::nullopt;
        out.insert(out.end(), packed->begin(), packed->end());
    } else {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

} // namespace platform::linux_desktop
