/*
 * Builds two SWF definition records that work as a pair: the font record names a player font under
 * an id, and the text field refers to that id through fontId.
 */
#include "Text.h"

namespace swfgen {

Tag deviceFontTag(std::uint16_t id, const std::string& name)
{
    constexpr std::uint8_t kWideCodes = 0x04; // required from SWF 6 on
    ByteWriter w;
    w.u16(id);
    w.u8(kWideCodes);
    w.u8(1); // language: Latin
    // The length takes one byte, so a name has to fit in 255 bytes.
    w.u8(static_cast<std::uint32_t>(name.size()));
    w.raw(name);
    w.u16(0); // no glyphs
    w.u16(0); // code table offset
    return Tag {TagCode::DefineFont2, w.bytes()};
}

Tag defineEditTextTag(std::uint16_t id, const TextField& field)
{
    // First flag byte.
    constexpr std::uint8_t kHasText = 0x80;
    constexpr std::uint8_t kWordWrap = 0x40;
    constexpr std::uint8_t kMultiline = 0x20;
    constexpr std::uint8_t kReadOnly = 0x08;
    constexpr std::uint8_t kHasTextColor = 0x04;
    constexpr std::uint8_t kHasFont = 0x01;
    // Second flag byte.
    constexpr std::uint8_t kHasLayout = 0x20;
    constexpr std::uint8_t kNoSelect = 0x10;

    ByteWriter w;
    w.u16(id);
    writeRect(w, field.bounds);
    // Apart from kReadOnly, these bits announce fields written below, so both must change
    // together. 0x80 | 0x08 | 0x04 | 0x01 gives 0x8D, and multiline raises it to 0xED.
    std::uint8_t first = kHasText | kReadOnly | kHasTextColor | kHasFont;
    if (field.multiline)
        first |= kWordWrap | kMultiline;
    w.u8(first);
    w.u8(kHasLayout | kNoSelect);
    w.u16(field.fontId);
    w.u16(static_cast<std::uint32_t>(px(field.fontSizePx)));
    writeRGBA(w, field.color);
    w.u8(static_cast<std::uint32_t>(field.align));
    w.u16(0); // left margin
    w.u16(0); // right margin
    w.u16(0); // indent
    w.s16(0); // leading
    w.string(""); // no bound variable
    w.string(field.text);
    return Tag {TagCode::DefineEditText, w.bytes()};
}

} // namespace swfgen
