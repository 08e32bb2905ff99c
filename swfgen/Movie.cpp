/*
 * Keeps a movie as a list of tags and serializes it on request. bytes() writes the body first,
 * because the file header needs its uncompressed length, and adds the end tag only to the output,
 * so the movie can still grow afterwards. Sprites are built the same way, with their own frame
 * count and end tag.
 */
#include "Movie.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

namespace swfgen {

namespace {

// Counts only the ShowFrame tags in this list; frames inside a sprite are part of that sprite's
// data.
std::uint16_t countFrames(const std::vector<Tag>& tags)
{
    return static_cast<std::uint16_t>(
        std::count_if(tags.begin(), tags.end(), [](const Tag& t) { return t.code == TagCode::ShowFrame; }));
}

Bytes compress(const Bytes& in)
{
    // The size starts as zlib's worst case and compress2 replaces it with the real one, hence the
    // resize.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib compression failed");
    }
    out.resize(size);
    return out;
}

} // namespace

Movie::Movie(const MovieHeader& header) : header_(header)
{
    // From SWF 8 on the attributes must come first; the background colour follows.
    tags_.push_back(fileAttributesTag());
    tags_.push_back(setBackgroundColorTag(header.background));
}

Bytes Movie::bytes(Compression compression) const
{
    ByteWriter body;
    writeRect(body, Rect {0, px(header_.widthPx), 0, px(header_.heightPx)});
    // 20 frames per second becomes 0x1400.
    body.u16(static_cast<std::uint32_t>(header_.framesPerSecond) << 8); // 8.8 fixed point
    body.u16(countFrames(tags_));
    for (const Tag& t : tags_)
        writeTag(body, t);
    writeTag(body, endTag());

    ByteWriter file;
    file.raw(compression == Compression::Zlib ? "CWS" : "FWS");
    file.u8(header_.version);
    file.u32(static_cast<std::uint32_t>(8 + body.size())); // the uncompressed length, header included
    // Only the body is compressed; the eight bytes before it stay readable.
    file.raw(compression == Compression::Zlib ? compress(body.bytes()) : body.bytes());
    return file.bytes();
}

Tag defineSpriteTag(std::uint16_t id, const std::vector<Tag>& controlTags)
{
    ByteWriter w;
    w.u16(id);
    w.u16(countFrames(controlTags));
    for (const Tag& t : controlTags)
        writeTag(w, t);
    writeTag(w, endTag());
    return Tag {TagCode::DefineSprite, w.bytes()};
}

} // namespace swfgen
