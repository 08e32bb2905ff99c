#include "platform/linux/flashview/CanvasDrawing.h"

#include "platform/linux/flashview/CanvasShapes.h"
#include "platform/linux/flashview/ScriptStrings.h"
#include "platform/linux/flashview/SwfFile.h"
#include "platform/linux/flashview/SwfRecordReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform::linux_flashview {

namespace {

using Finding = std::optional<std::string>;

enum Tag : std::uint16_t {
    kEnd = 0,
    kDefineShape = 2,
    kDefineButton = 7,
    kDoAction = 12,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kDefineShape3 = 32,
    kDefineButton2 = 34,
    kDefineSprite = 39,
    kDefineMorphShape = 46,
    kDoInitAction = 59,
    kDefineVideoStream = 60,
    kPlaceObject3 = 70,
    kDoAbc = 72, // the ABC file alone
    kDoAbcWithName = 82, // flags and a name ahead of it
    kDefineShape4 = 83,
    kDefineMorphShape2 = 84,
    kPlaceObject4 = 94,
};

// Sprites hold no sprites in a movie a tool wrote; a damaged one could nest
// them until the stack ran out.
constexpr int kDeepestSprite = 8;

std::string filterPhrase(std::uint8_t id)
{
    constexpr std::array<const char*, 8> kFilters {"a drop shadow", "a blur", "a glow", "a bevel", "a gradient glow",
        "a convolution filter", "a colour matrix filter", "a gradient bevel"};
    if (id < kFilters.size())
        return kFilters[id];
    return "a filter of unknown kind " + std::to_string(id);
}

// A blend mode other than normal (0 and 1). Canvas draws layer, alpha,
// erase and invert as normal and subtract as difference; the others it
// applies shape by shape onto the stage rather than to the object's own
// layer, so an object of several shapes (an AS3 multiply with alpha) comes
// out differently.
Finding blendModeFinding(std::uint8_t mode)
{
    constexpr std::array<const char*, 15> kModes {"normal", "normal", "layer", "multiply", "screen", "lighten",
        "darken", "difference", "add", "subtract", "invert", "alpha", "erase", "overlay", "hardlight"};
    if (mode <= 1)
        return std::nullopt;
    if (mode < kModes.size())
        return std::string("the blend mode ") + kModes[mode];
    return "an unknown blend mode " + std::to_string(mode);
}

// Names that script uses for what canvas does not draw, compared without
// letter case (AVM1 before SWF 7 ignores it; elsewhere a near-miss costs
// only the cheaper renderer). Besides the filter classes and the display
// objects' filters and blend modes: gradients drawn by script (canvas puts
// their centre wrong), BitmapData (canvas draws nothing into a bitmap, and
// its copyPixels, colorTransform, perlinNoise, pixelDissolve and clone came
// out 2-19 % of pixels off on Ruffle's tests where wgpu drew them exactly),
// cacheAsBitmap (a cached object under a colour transform, a cached button,
// a cached mask, all drawn otherwise), paths drawn by script with their
// winding (canvas fills them even-odd), Pixel Bender shaders and Stage3D
// (canvas has neither).
constexpr std::array<std::string_view, 31> kDrawingNames {"DropShadowFilter", "GlowFilter", "BevelFilter", "BlurFilter",
    "ColorMatrixFilter", "ConvolutionFilter", "DisplacementMapFilter", "GradientGlowFilter", "GradientBevelFilter",
    "ShaderFilter", "BitmapFilter", "filters", "blendMode", "blendShader", "beginGradientFill", "lineGradientStyle",
    "applyFilter", "draw", "drawWithQuality", "cacheAsBitmap", "generateFilterRect", "BitmapFilterQuality", "ShaderJob",
    "beginShaderFill", "lineShaderStyle", "stage3Ds", "requestContext3D", "Context3D", "BitmapData", "drawPath",
    "drawGraphicsData"};
constexpr std::string_view kFiltersPackage = "flash.filters";

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool namesDrawing(std::string_view name)
{
    // A class of the package, by its qualified name ("flash.filters.BlurFilter",
    // "flash.filters:BlurFilter"). The package's name alone is no sign: Flash
    // Professional's timeline classes import every flash package, used or not,
    // and a class used by its short name names that too.
    const std::size_t p = kFiltersPackage.size();
    if (name.size() > p + 1 && (name[p] == '.' || name[p] == ':') && sameLetters(name.substr(0, p), kFiltersPackage))
        return true;
    return std::any_of(kDrawingNames.begin(), kDrawingNames.end(),
        [&](std::string_view n) { return sameLetters(n, name); });
}

// The name as the log shows it: printable, and short.
std::string scriptFinding(std::string_view name)
{
    constexpr std::size_t kLongest = 64;
    std::string shown;
    for (char c : name.substr(0, kLongest))
        shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return "script that names " + shown;
}

// One movie's reading: the signs of its tags, in order, to the first.
class MovieReading {
public:
    explicit MovieReading(std::uint8_t swfVersion) : m_swfVersion(swfVersion) { }

    Finding tags(std::span<const std::uint8_t> list, int depth);

private:
    Finding tag(const SwfTag& tag, int depth);

    Finding placement(SwfRecordReader& r, int version);
    Finding clipActions(SwfRecordReader& r);
    Finding button(SwfRecordReader& r, int version);
    Finding buttonRecord(SwfRecordReader& r, int version, std::uint8_t flags);

    Finding actions(std::span<const std::uint8_t> list);
    Finding abc(std::span<const std::uint8_t> file);
    Finding scriptName(std::string_view name);
    Finding video(SwfRecordReader& r);

    std::uint8_t m_swfVersion;
};

Finding MovieReading::tags(std::span<const std::uint8_t> list, int depth)
{
    if (depth > kDeepestSprite)
        return "sprites nested too deep to read";
    SwfTagReader reader(list);
    while (auto t = reader.next()) {
        if (t->code == kEnd)
            return std::nullopt;
        if (Finding found = tag(*t, depth))
            return found;
    }
    if (reader.truncated())
        return "a truncated movie";
    return std::nullopt;
}

Finding MovieReading::tag(const SwfTag& t, int depth)
{
    SwfRecordReader r(t.body);
    switch (t.code) {
    case kDefineShape:
        return whatCanvasCannotDrawOfShape(t.body, 1);
    case kDefineShape2:
        return whatCanvasCannotDrawOfShape(t.body, 2);
    case kDefineShape3:
        return whatCanvasCannotDrawOfShape(t.body, 3);
    case kDefineShape4:
        return whatCanvasCannotDrawOfShape(t.body, 4);
    case kDefineMorphShape:
        return whatCanvasCannotDrawOfMorphShape(t.body, 1);
    case kDefineMorphShape2:
        return whatCanvasCannotDrawOfMorphShape(t.body, 2);
    case kPlaceObject2:
        return placement(r, 2);
    case kPlaceObject3:
    case kPlaceObject4: // PlaceObject3 with AMF data after it
        return placement(r, 3);
    case kDefineButton:
        return button(r, 1);
    case kDefineButton2:
        return button(r, 2);
    case kDoAction:
        return actions(t.body);
    case kDoInitAction:
        r.skip(2); // the sprite's id
        return actions(r.rest());
    case kDoAbc:
        return abc(t.body);
    case kDoAbcWithName:
        r.skip(4);
        r.string();
        return abc(r.rest());
    case kDefineSprite:
        r.skip(4); // id, frame count
        return tags(r.rest(), depth + 1);
    case kDefineVideoStream:
        return video(r);
    default:
        return std::nullopt;
    }
}

Finding MovieReading::placement(SwfRecordReader& r, int version)
{
    enum : std::uint16_t {
        kMove = 1 << 0,
        kHasCharacter = 1 << 1,
        kHasMatrix = 1 << 2,
        kHasColorTransform = 1 << 3,
        kHasRatio = 1 << 4,
        kHasName = 1 << 5,
        kHasClipDepth = 1 << 6,
        kHasClipActions = 1 << 7,
        kHasFilterList = 1 << 8,
        kHasBlendMode = 1 << 9,
        kHasCacheAsBitmap = 1 << 10,
        kHasClassName = 1 << 11,
        kHasImage = 1 << 12,
        kHasVisible = 1 << 13,
        kHasBackground = 1 << 14,
    };
    std::uint16_t flags = version >= 3 ? r.u16() : r.u8();
    r.skip(2); // depth
    if (version >= 3 && ((flags & kHasClassName) || ((flags & kHasImage) && !(flags & kHasCharacter))))
        r.string();
    if (flags & kHasCharacter)
        r.skip(2);
    if (flags & kHasMatrix)
        r.matrix();
    if (flags & kHasColorTransform)
        r.skipColorTransform(true);
    if (flags & kHasRatio)
        r.skip(2);
    if (flags & kHasName)
        r.string();
    if (flags & kHasClipDepth)
        r.skip(2);
    if (version >= 3) {
        if ((flags & kHasFilterList) && r.u8() > 0) {
            std::uint8_t filter = r.u8();
            return r.failed() ? "a placement that cannot be read" : filterPhrase(filter);
        }
        if (flags & kHasBlendMode)
            if (Finding found = blendModeFinding(r.u8()))
                return found;
        // Some tools end the tag before the cache flag's byte, which the
        // player reads as cached.
        if ((flags & kHasCacheAsBitmap) && (r.atEnd() || r.u8() != 0))
            return "an object cached as a bitmap";
        if (flags & kHasVisible)
            r.skip(1);
        if (flags & kHasBackground)
            r.skip(4);
    }
    if (r.failed())
        return "a placement that cannot be read";
    if (flags & kHasClipActions)
        return clipActions(r);
    return std::nullopt;
}

Finding MovieReading::clipActions(SwfRecordReader& r)
{
    // The event flags are 16 bits before SWF 6, 32 from it; a list that
    // ends without its last flags the player takes as ended.
    const std::size_t flagsSize = m_swfVersion >= 6 ? 4 : 2;
    auto eventFlags = [&]() -> std::uint32_t {
        if (r.remaining() < flagsSize)
            return 0;
        return flagsSize == 4 ? r.u32() : r.u16();
    };
    constexpr std::uint32_t kKeyPress = 1u << 17; // a key code ahead of the actions
    r.skip(2);
    eventFlags(); // all events
    while (std::uint32_t events = eventFlags()) {
        std::uint32_t length = r.u32();
        if (events & kKeyPress) {
            if (length == 0)
                return "a clip action that cannot be read";
            r.skip(1);
            --length;
        }
        std::span<const std::uint8_t> list = r.bytes(length);
        if (r.failed())
            return "a clip action that cannot be read";
        if (Finding found = actions(list))
            return found;
    }
    return std::nullopt;
}

Finding MovieReading::button(SwfRecordReader& r, int version)
{
    r.skip(2); // id
    std::uint16_t actionsOffset = 0;
    if (version >= 2) {
        r.skip(1); // track as menu
        actionsOffset = r.u16();
    }
    while (std::uint8_t flags = r.u8())
        if (Finding found = buttonRecord(r, version, flags))
            return found;
    if (r.failed())
        return "a button that cannot be read";
    if (version < 2)
        return actions(r.rest());
    // The condition actions, each after its length (0 for the last, which
    // runs to the end of the tag) and conditions.
    for (bool more = actionsOffset != 0; more;) {
        std::uint16_t length = r.u16();
        r.skip(2);
        if (r.failed() || (length != 0 && length < 4))
            return "a button that cannot be read";
        more = length != 0;
        if (Finding found = actions(more ? r.bytes(length - 4u) : r.rest()))
            return found;
        if (r.failed())
            return "a button that cannot be read";
    }
    return std::nullopt;
}

Finding MovieReading::buttonRecord(SwfRecordReader& r, int version, std::uint8_t flags)
{
    constexpr std::uint8_t kHasFilterList = 0x10;
    constexpr std::uint8_t kHasBlendMode = 0x20;
    r.skip(4); // character, depth
    r.matrix();
    if (version >= 2)
        r.skipColorTransform(true);
    // As the player reads them, in either version.
    if ((flags & kHasFilterList) && r.u8() > 0) {
        std::uint8_t filter = r.u8();
        return r.failed() ? "a button that cannot be read" : filterPhrase(filter);
    }
    if (flags & kHasBlendMode)
        return blendModeFinding(r.u8());
    return std::nullopt;
}

Finding MovieReading::actions(std::span<const std::uint8_t> list)
{
    Finding found;
    firstActionString(list, [&](std::string_view name) {
        found = scriptName(name);
        return found.has_value();
    });
    return found;
}

Finding MovieReading::abc(std::span<const std::uint8_t> file)
{
    Finding found;
    auto read = firstAbcString(file, [&](std::string_view name) {
        found = scriptName(name);
        return found.has_value();
    });
    if (!read)
        return "ActionScript 3 that cannot be read";
    return found;
}

Finding MovieReading::scriptName(std::string_view name)
{
    if (namesDrawing(name))
        return scriptFinding(name);
    return std::nullopt;
}

// Canvas draws VP6 video with its alpha channel otherwise (53 % of Ruffle's
// test's pixels off); the other codecs it draws as wgpu does.
Finding MovieReading::video(SwfRecordReader& r)
{
    constexpr std::uint8_t kVP6WithAlpha = 5;
    r.skip(9); // id, frames, width, height, flags
    const std::uint8_t codec = r.u8();
    if (r.failed())
        return "a video that cannot be read";
    return codec == kVP6WithAlpha ? Finding("a video with an alpha channel") : std::nullopt;
}

} // namespace

std::optional<std::string> whatCanvasCannotDraw(std::span<const std::uint8_t> movie)
{
    auto file = SwfFile::open(movie);
    if (!file)
        return file.failure().reason;
    auto offset = file->firstTagOffset();
    if (!offset || file->truncated())
        return "a truncated movie";
    MovieReading reading(file->header().version);
    return reading.tags(file->body().subspan(*offset), 0);
}

} // namespace platform::linux_flashview
