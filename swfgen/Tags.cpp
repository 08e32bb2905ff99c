/*
 * Builders for tags with content pack their fields into a ByteWriter in the order the SWF format
 * fixes and return them as a Tag body; writeTag then puts a header with the code and the body's
 * length in front.
 */
#include "Tags.h"

namespace swfgen {

void writeTag(ByteWriter& w, const Tag& tag)
{
    const auto code = static_cast<std::uint32_t>(tag.code) << 6;
    const auto length = static_cast<std::uint32_t>(tag.body.size());
    // A body of exactly 63 bytes needs the long form too, since 0x3F in the low six bits is what
    // marks it. An empty ShowFrame gives 0x0040.
    if (length < 0x3F) {
        w.u16(code | length);
    } else {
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

Tag doActionTag(const Bytes& actions)
{
    ByteWriter w;
    w.raw(actions);
    w.u8(0); // ActionEndFlag
    return Tag {TagCode::DoAction, w.bytes()};
}

} // namespace swfgen
