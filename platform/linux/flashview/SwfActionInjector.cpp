#include "platform/linux/flashview/SwfActionInjector.h"

#include "swfgen/Actions.h"
#include "swfgen/Tags.h"

#include "platform/linux/flashview/HostMovieAction.h"
#include "platform/linux/flashview/SwfFile.h"

#include <zlib.h>

#include <algorithm>

namespace platform::linux_flashview {

namespace {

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

std::optional<Bytes> deflated(std::span<const std::uint8_t> plain)
{
    // compressBound gives the worst case, so the output always has room; compress2 then sets size
    // to the length really used.
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    // The movie goes no further than to the page on this machine: speed
    // counts, size hardly.
    if (compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_SPEED) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

} // namespace

std::optional<Bytes> withSetVariableCallback(std::span<const std::uint8_t> movie,
    std::span<const std::string_view> liveVariables)
{
    // An LZMA-compressed movie would have to be compressed again by LZMA,
    // far slower than the player's start allows for.
    auto file = SwfFile::open(movie);
    if (!file || file->header().compression == SwfCompression::Lzma)
        return std::nullopt;
    const std::uint32_t fileLength = file->header().fileLength;
    const bool compressed = file->header().compression == SwfCompression::Zlib;
    auto offset = file->firstTagOffset();
    if (!offset)
        return std::nullopt;

    // The action goes ahead of the first tag that is not a file-level one.
    std::span<const std::uint8_t> tags = file->body().subspan(*offset);
    SwfTagReader reader(tags);
    std::size_t at = 0;
    while (true) {
        auto tag = reader.next();
        if (!tag)
            return std::nullopt;
        if (TagCode(tag->code) == TagCode::FileAttributes && !tag->body.empty()
            && (tag->body[0] & swfgen::kFileAttributesActionScript3))
            return std::nullopt;
        if (TagCode(tag->code) == TagCode::End || !isFileLevelTag(tag->code)) {
            at = *offset + tag->offset;
            break;
        }
    }
    Bytes body = file->releaseBody();

    // The action names the length of the file it is in, which does not
    // depend on the number (pushed at a fixed width); a length past what the
    // action counts leaves its size code out.
    auto actionTag = [&](std::uint32_t doctoredLength) {
        return doActionTag(hostMovieAction({liveVariables, fileLength, doctoredLength,
            std::uint32_t(std::min<std::size_t>(movie.size(), UINT32_MAX))}));
    };
    Bytes tag = actionTag(fileLength);
    Bytes named = actionTag(std::uint32_t(kSwfHeaderSize + body.size() + tag.size()));
    tag = named.size() == tag.size() ? std::move(named) : actionTag(0);
    body.insert(body.begin() + std::ptrdiff_t(at), tag.begin(), tag.end());
    const auto newLength = std::uint32_t(kSwfHeaderSize + body.size());

    Bytes out(movie.begin(), movie.begin() + kSwfHeaderSize);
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

} // namespace platform::linux_flashview
