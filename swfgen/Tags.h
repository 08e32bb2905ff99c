#pragma once
// SWF tags: the record header and the simple control and placement tags.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "Filters.h"
#include "Records.h"

namespace swfgen {

enum class TagCode : std::uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    SetBackgroundColor = 9,
    DoAction = 12,
    DefineSound = 14,
    PlaceObject2 = 26,
    DefineEditText = 37,
    DefineSprite = 39,
    ProductInfo = 41,
    DefineFont2 = 48,
    ExportAssets = 56,
    EnableDebugger = 58,
    DebugID = 63,
    EnableDebugger2 = 64,
    ScriptLimits = 65,
    FileAttributes = 69,
    PlaceObject3 = 70,
    Metadata = 77,
    DefineShape4 = 83,
};

// The bit of FileAttributes that marks an ActionScript 3 movie.
inline constexpr std::uint8_t kFileAttributesActionScript3 = 0x08;

struct Tag {
    TagCode code = TagCode::End;
    Bytes body;
};

// Header (short form up to 62 bytes of body, long form past that) followed by the body.
void writeTag(ByteWriter& w, const Tag& tag);

Tag endTag();
Tag showFrameTag();
Tag setBackgroundColorTag(Color c);
// AVM1 movie (no ActionScript 3), no metadata, local playback allowed.
Tag fileAttributesTag();

struct Placement {
    std::uint16_t depth = 1;
    std::uint16_t characterId = 0;
    Translation at;
    std::string name; // instance name the scripts address; empty for none
};
Tag placeObject2Tag(const Placement& p);

// How an object is composed onto what lies under it (the player's blend modes, by their codes).
enum class BlendMode : std::uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14,
};

// What PlaceObject3 adds to a placement; each part is written only when it is not the default.
struct Effects {
    std::vector<Filter> filters; // drawn in this order, at most 255
    BlendMode blendMode = BlendMode::Normal;
    bool cacheAsBitmap = false;
};
// Places a new object (SWF 8 on). Throws std::logic_error for more than 255 filters or a filter's
// own fault (Filters.h).
Tag placeObject3Tag(const Placement& p, const Effects& e);

// A script that runs when its frame is reached; the assembled actions, without the end marker.
Tag doActionTag(const Bytes& actions);

} // namespace swfgen
