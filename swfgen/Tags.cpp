/*
 * Builds SWF tags as a code with a body of bytes, and writes them out behind their record header.
 * The builders add no length, since writeTag takes it from the finished body. In the placement
 * tags, flag bits at the front announce the optional fields, so a flag and the write it stands for
 * must hang on the same condition.
 */
#include "Tags.h"

#include <stdexcept>

namespace swfgen {

void writeTag(ByteWriter& w, const Tag& tag)
{
    // The code fills the upper ten bits and the length the lower six: DoAction (12) with 5 bytes
    // gives 0x0305.
    const auto code = static_cast<std::uint32_t>(tag.code) << 6;
    const auto length = static_cast<std::uint32_t>(tag.body.size());
    if (length < 0x3F) {
        w.u16(code | length);
    } else {
        // 0x3F in the length bits says that a 32-bit length follows, so a body of exactly 63 bytes
        // needs the long form too.
        w.u16(code | 0x3F);
        w.u32(length);
    }
    w.raw(tag.body);
}

Tag endTag() { return Tag {TagCode::End, {}}; }

Tag showFrameTag() { return Tag {TagCode::ShowFrame, {}}; }

Tag setBackgroundColorTag(Color c)
{
    ByteWriter w;
    writeRGB(w, c);
    return Tag {TagCode::SetBackgroundColor, w.bytes()};
}

Tag fileAttributesTag()
{
    ByteWriter w;
    w.u32(0);
    return Tag {TagCode::FileAttributes, w.bytes()};
}

Tag placeObject2Tag(const Placement& p)
{
    constexpr std::uint8_t kHasName = 0x20;
    constexpr std::uint8_t kHasMatrix = 0x04;
    constexpr std::uint8_t kHasCharacter = 0x02;
    ByteWriter w;
    std::uint8_t flags = kHasMatrix | kHasCharacter;
    if (!p.name.empty())
        flags |= kHasName;
    w.u8(flags);
    w.u16(p.depth);
    w.u16(p.characterId);
    writeMatrix(w, p.at);
    if (!p.name.empty())
        w.string(p.name);
    return Tag {TagCode::PlaceObject2, w.bytes()};
}

Tag placeObject3Tag(const Placement& p, const Effects& e)
{
    // The first byte is PlaceObject2's flags, the second the ones PlaceObject3 adds.
    constexpr std::uint8_t kHasName = 0x20;
    constexpr std::uint8_t kHasMatrix = 0x04;
    constexpr std::uint8_t kHasCharacter = 0x02;
    constexpr std::uint8_t kHasCacheAsBitmap = 0x04;
    constexpr std::uint8_t kHasBlendMode = 0x02;
    constexpr std::uint8_t kHasFilterList = 0x01;
    constexpr std::size_t kMaxFilters = 255;
    if (e.filters.size() > kMaxFilters)
        throw std::logic_error("a placement holds at most 255 filters");
    const bool blends = e.blendMode != BlendMode::Normal;
    ByteWriter w;
    w.u8(kHasMatrix | kHasCharacter | (p.name.empty() ? 0 : kHasName));
    w.u8((e.filters.empty() ? 0 : kHasFilterList) | (blends ? kHasBlendMode : 0)
        | (e.cacheAsBitmap ? kHasCacheAsBitmap : 0));
    w.u16(p.depth);
    w.u16(p.characterId);
    writeMatrix(w, p.at);
    if (!p.name.empty())
        w.string(p.name);
    if (!e.filters.empty()) {
        // The count is a single byte; the check at the top keeps it from wrapping.
        w.u8(static_cast<std::uint32_t>(e.filters.size()));
        for (const Filter& f : e.filters)
            writeFilter(w, f);
    }
    if (blends)
        w.u8(static_cast<std::uint32_t>(e.blendMode));
    if (e.cacheAsBitmap)
        w.u8(1);
    return Tag {TagCode::PlaceObject3, w.bytes()};
}

Tag doActionTag(const Bytes& actions)
{
    ByteWriter w;
    w.raw(actions);
    w.u8(0); // ActionEndFlag
    return Tag {TagCode::DoAction, w.bytes()};
}

} // namespace swfgen
