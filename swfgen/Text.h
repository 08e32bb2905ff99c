#pragma once
// Text in the player's device fonts: an outline-less font record and dynamic text fields.
#include <cstdint>
#include <string>

#include "Records.h"
#include "Tags.h"

namespace swfgen {

// A font without glyphs: the player draws the named font ("_sans", "_serif", "_typewriter") itself.
Tag deviceFontTag(std::uint16_t id, const std::string& name);

enum class Align : std::uint8_t { Left = 0, Right = 1, Centre = 2 };

struct TextField {
    Rect bounds; // twips, relative to the field's placement
    std::uint16_t fontId = 0;
    std::int32_t fontSizePx = 20;
    Color color = rgb(0x000000);
    Align align = Align::Left;
    std::string text; // initial text
    bool multiline = false;
};

// Read-only, not selectable, drawn with the device font; scripts change it through its `text` property.
Tag defineEditTextTag(std::uint16_t id, const TextField& field);

} // namespace swfgen
