#include "platform/linux/flashview/CanvasDrawing.h"

#include "platform/linux/flashview/ScriptStrings.h"
#include "platform/linux/flashview/SwfFile.h"
#include "platform/linux/flashview/SwfRecordReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace platform::linux_flashview {

namespace {

using Finding = std::optional<std::string>;

enum Tag : std::uint16_t {
    kEnd = 0,
    kDefineShape = 2,
    kPlaceObject2 = 26,
    kDefineButton = 7,
    kDoAction = 12,
    kDefineShape2 = 22,
    kDefineShape3 = 32,
    kDefineButton2 = 34,
    kDefineSprite = 39,
    kDefineMorphShape = 46,
    kDoInitAction = 59,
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
// their centre wrong), BitmapData's draw and filters (canvas draws nothing
// into a bitmap), cacheAsBitmap (an object and its mask both cached make an
// alpha mask, which canvas ignores), Pixel Bender shaders and Stage3D (which
// canvas has neither of).
constexpr std::array<std::string_view, 28> kDrawingNames {"DropShadowFilter", "GlowFilter", "BevelFilter", "BlurFilter",
    "ColorMatrixFilter", "ConvolutionFilter", "DisplacementMapFilter", "GradientGlowFilter", "GradientBevelFilter",
    "ShaderFilter", "BitmapFilter", "filters", "blendMode", "blendShader", "beginGradientFill", "lineGradientStyle",
    "applyFilter", "draw", "drawWithQuality", "cacheAsBitmap", "generateFilterRect", "BitmapFilterQuality", "ShaderJob",
    "beginShaderFill", "lineShaderStyle", "stage3Ds", "requestContext3D", "Context3D"};
constexpr std::string_view kFiltersPackage = "flash.filters";

// What script names to make a mask of an object, which becomes an alpha
// mask where both are cached as bitmaps.
constexpr std::array<std::string_view, 2> kMaskNames {"mask", "setMask"};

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

bool namesMask(std::string_view name)
{
    return std::any_of(kMaskNames.begin(), kMaskNames.end(), [&](std::string_view n) { return sameLetters(n, name); });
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

// The canvas backend repeats a reflect or repeat gradient 25 times (about
// the gradient's centre) and pads beyond: right for a shape that lies
// within those copies. In gradient space, the square of ±16384 twips.
bool withinCanvasRepeats(std::uint8_t fillType, const SwfMatrix& m, const SwfRect& bounds)
{
    constexpr double kReach = 16384.0 * 25;
    double determinant = m.a * m.d - m.b * m.c;
    if (!(std::abs(determinant) > 1e-12))
        return false;
    for (double x : {double(bounds.xMin), double(bounds.xMax)})
        for (double y : {double(bounds.yMin), double(bounds.yMax)}) {
            double px = x - m.tx;
            double py = y - m.ty;
            double gx = (m.d * px - m.c * py) / determinant;
            double gy = (m.a * py - m.b * px) / determinant;
            bool linear = fillType == 0x10;
            if (linear ? std::abs(gx) > kReach : std::hypot(gx, gy) > kReach)
                return false;
        }
    return true;
}

struct Gradient {
    std::uint8_t fillType = 0; // 0x10 linear, 0x12 radial, 0x13 focal
    SwfMatrix matrix;
    std::uint8_t flags = 0; // spread, interpolation, number of stops
};

// Where the gradient is used: a shape's fill within its bounds, a morph
// shape's (whose matrix moves between two), a line's.
enum class GradientUse { ShapeFill, MorphFill, Line };

Finding gradientFinding(const Gradient& g, GradientUse use, const SwfRect& bounds)
{
    unsigned spread = g.flags >> 6;
    unsigned interpolation = (g.flags >> 4) & 3;
    if (interpolation == 1)
        return "a linear-RGB gradient";
    if (interpolation != 0)
        return "a gradient of unknown interpolation";
    if (spread == 3)
        return "a gradient of unknown spread";
    // A stroke's gradient is drawn without its skew or uneven scale (nor the
    // placement's), which only the placement decides.
    if (use == GradientUse::Line)
        return "a gradient line";
    if (spread == 0)
        return std::nullopt; // pad, focal included: canvas's two-circle radial gradient is Flash's focal one
    const char* name = spread == 1 ? "reflect" : "repeat";
    // The copies of a focal gradient grow about the centre, not the focal
    // point, so they bend.
    if (g.fillType == 0x13)
        return std::string("a focal gradient with ") + name + " spread";
    if (use == GradientUse::MorphFill)
        return std::string("a morph shape's gradient with ") + name + " spread";
    if (!withinCanvasRepeats(g.fillType, g.matrix, bounds))
        return std::string("a gradient with ") + name + " spread past the 25 copies canvas draws";
    return std::nullopt;
}

bool isGradient(std::uint8_t fillType) { return fillType == 0x10 || fillType == 0x12 || fillType == 0x13; }
bool isBitmap(std::uint8_t fillType) { return fillType >= 0x40 && fillType <= 0x43; }

const char* const kUnreadableShape = "a shape that cannot be read";

// One movie's reading: the signs of its tags, in order, to the first.
class MovieReading {
public:
    explicit MovieReading(std::uint8_t swfVersion) : m_swfVersion(swfVersion) { }

    Finding tags(std::span<const std::uint8_t> list, int depth);

private:
    Finding tag(const SwfTag& tag, int depth);

    Finding shape(SwfRecordReader& r, int version);
    Finding morphShape(SwfRecordReader& r, int version);
    Finding styles(SwfRecordReader& r, int version, const SwfRect& bounds, unsigned& fillBits, unsigned& lineBits);
    Finding fillStyle(SwfRecordReader& r, int version, GradientUse use, const SwfRect& bounds);
    Finding lineStyle(SwfRecordReader& r, int version, const SwfRect& bounds);
    Finding morphFillStyle(SwfRecordReader& r, GradientUse use);
    Finding morphLineStyle(SwfRecordReader& r, int version);
    Finding shapeRecords(SwfRecordReader& r, int version, const SwfRect& bounds, unsigned fillBits, unsigned lineBits);

    Finding placement(SwfRecordReader& r, int version);
    Finding clipActions(SwfRecordReader& r);
    Finding button(SwfRecordReader& r, int version);
    Finding buttonRecord(SwfRecordReader& r, int version, std::uint8_t flags);

    Finding actions(std::span<const std::uint8_t> list);
    Finding abc(std::span<const std::uint8_t> file);
    Finding scriptName(std::string_view name);
    Finding cachedPlacement();

    std::uint8_t m_swfVersion;
    bool m_placedCached = false; // a placement cached as a bitmap
    bool m_scriptMasks = false; // script that names a mask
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
        return shape(r, 1);
    case kDefineShape2:
        return shape(r, 2);
    case kDefineShape3:
        return shape(r, 3);
    case kDefineShape4:
        return shape(r, 4);
    case kDefineMorphShape:
        return morphShape(r, 1);
    case kDefineMorphShape2:
        return morphShape(r, 2);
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
    default:
        return std::nullopt;
    }
}

Finding MovieReading::shape(SwfRecordReader& r, int version)
{
    r.skip(2); // id
    SwfRect bounds = r.rect();
    if (version >= 4) {
        r.rect(); // edge bounds
        constexpr std::uint8_t kNonZeroWinding = 0x04;
        if (r.u8() & kNonZeroWinding)
            return "a non-zero winding fill"; // canvas fills every path even-odd
    }
    unsigned fillBits = 0;
    unsigned lineBits = 0;
    if (Finding found = styles(r, version, bounds, fillBits, lineBits))
        return found;
    return shapeRecords(r, version, bounds, fillBits, lineBits);
}

Finding MovieReading::styles(SwfRecordReader& r, int version, const SwfRect& bounds, unsigned& fillBits,
    unsigned& lineBits)
{
    auto count = [&] {
        unsigned n = r.u8();
        return n == 0xff && version >= 2 ? unsigned(r.u16()) : n;
    };
    for (unsigned n = count(); n > 0 && !r.failed(); --n)
        if (Finding found = fillStyle(r, version, GradientUse::ShapeFill, bounds))
            return found;
    for (unsigned n = count(); n > 0 && !r.failed(); --n)
        if (Finding found = lineStyle(r, version, bounds))
            return found;
    std::uint8_t bits = r.u8();
    fillBits = bits >> 4;
    lineBits = bits & 0x0f;
    if (r.failed())
        return kUnreadableShape;
    return std::nullopt;
}

Finding MovieReading::fillStyle(SwfRecordReader& r, int version, GradientUse use, const SwfRect& bounds)
{
    const std::size_t colourSize = version >= 3 ? 4 : 3;
    std::uint8_t type = r.u8();
    if (type == 0x00) {
        r.skip(colourSize);
    } else if (isGradient(type)) {
        Gradient g {type, r.matrix(), r.u8()};
        r.skip((g.flags & 0x0f) * (1 + colourSize));
        if (type == 0x13)
            r.skip(2); // focal point
        if (r.failed())
            return kUnreadableShape;
        if ((g.flags & 0x0f) == 0)
            return std::nullopt; // no stops: the player fills black
        return gradientFinding(g, use, bounds);
    } else if (isBitmap(type)) {
        r.skip(2);
        r.matrix();
    } else {
        return kUnreadableShape;
    }
    return std::nullopt;
}

// A join style's bits in a LINESTYLE2's first byte, and the one with a
// miter limit after the flags; the bit that gives the line a fill style.
constexpr std::uint8_t kJoinBits = 0x30;
constexpr std::uint8_t kMiterJoin = 0x20;
constexpr std::uint8_t kLineHasFill = 0x08;

Finding MovieReading::lineStyle(SwfRecordReader& r, int version, const SwfRect& bounds)
{
    r.skip(2); // width
    if (version < 4) {
        r.skip(version >= 3 ? 4 : 3);
        return std::nullopt;
    }
    std::uint8_t flags = r.u8();
    r.skip(1);
    if ((flags & kJoinBits) == kMiterJoin)
        r.skip(2);
    if (flags & kLineHasFill)
        return fillStyle(r, version, GradientUse::Line, bounds);
    r.skip(4);
    return std::nullopt;
}

Finding MovieReading::shapeRecords(SwfRecordReader& r, int version, const SwfRect& bounds, unsigned fillBits,
    unsigned lineBits)
{
    constexpr unsigned kMoveTo = 0x01, kFill0 = 0x02, kFill1 = 0x04, kLine = 0x08, kNewStyles = 0x10;
    while (!r.failed()) {
        if (r.ubits(1)) { // an edge
            bool straight = r.ubits(1) != 0;
            unsigned bits = r.ubits(4) + 2;
            unsigned fields = 4; // a curve's control and anchor
            if (straight) {
                bool general = r.ubits(1) != 0;
                if (!general)
                    r.ubits(1); // vertical rather than horizontal
                fields = general ? 2 : 1;
            }
            for (unsigned i = 0; i < fields; ++i)
                r.ubits(bits);
            continue;
        }
        unsigned flags = r.ubits(5);
        if (flags == 0)
            return r.failed() ? Finding(kUnreadableShape) : std::nullopt; // the end of the shape
        if (flags & kMoveTo) {
            unsigned bits = r.ubits(5);
            r.ubits(bits);
            r.ubits(bits);
        }
        if (flags & kFill0)
            r.ubits(fillBits);
        if (flags & kFill1)
            r.ubits(fillBits);
        if (flags & kLine)
            r.ubits(lineBits);
        if (flags & kNewStyles)
            if (Finding found = styles(r, version, bounds, fillBits, lineBits))
                return found;
    }
    return kUnreadableShape;
}

Finding MovieReading::morphShape(SwfRecordReader& r, int version)
{
    r.skip(2); // id
    SwfRect bounds = r.rect();
    r.rect(); // the end's bounds
    if (version >= 2) {
        r.rect();
        r.rect();
        r.u8(); // stroke scaling
    }
    r.skip(4); // where the end's edges start
    auto count = [&] {
        unsigned n = r.u8();
        return n == 0xff ? unsigned(r.u16()) : n;
    };
    for (unsigned n = count(); n > 0 && !r.failed(); --n)
        if (Finding found = morphFillStyle(r, GradientUse::MorphFill))
            return found;
    for (unsigned n = count(); n > 0 && !r.failed(); --n)
        if (Finding found = morphLineStyle(r, version))
            return found;
    // The start's edges (whose new styles, which tools do not write, the
    // player reads as a shape's of the morph shape's version), then the end's.
    std::uint8_t bits = r.u8();
    if (Finding found = shapeRecords(r, version, bounds, bits >> 4, bits & 0x0f))
        return found;
    r.u8();
    return shapeRecords(r, version, bounds, 0, 0);
}

Finding MovieReading::morphFillStyle(SwfRecordReader& r, GradientUse use)
{
    std::uint8_t type = r.u8();
    if (type == 0x00) {
        r.skip(8);
    } else if (isGradient(type)) {
        Gradient g {type, r.matrix(), 0};
        r.matrix(); // the end's
        g.flags = r.u8();
        r.skip(std::size_t(g.flags & 0x0f) * 10); // a ratio and a colour at each end
        if (type == 0x13)
            r.skip(4);
        if (r.failed())
            return kUnreadableShape;
        return gradientFinding(g, use, {});
    } else if (isBitmap(type)) {
        r.skip(2);
        r.matrix();
        r.matrix();
    } else {
        return kUnreadableShape;
    }
    return std::nullopt;
}

Finding MovieReading::morphLineStyle(SwfRecordReader& r, int version)
{
    r.skip(4); // widths
    if (version < 2) {
        r.skip(8);
        return std::nullopt;
    }
    std::uint8_t flags = r.u8();
    r.skip(1);
    if ((flags & kJoinBits) == kMiterJoin)
        r.skip(2);
    if (flags & kLineHasFill)
        return morphFillStyle(r, GradientUse::Line);
    r.skip(8);
    return std::nullopt;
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
            if (Finding found = cachedPlacement())
                return found;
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
    if (namesMask(name)) {
        m_scriptMasks = true;
        if (m_placedCached)
            return "an object cached as a bitmap and script that masks (an alpha mask)";
    }
    return std::nullopt;
}

Finding MovieReading::cachedPlacement()
{
    m_placedCached = true;
    if (m_scriptMasks)
        return "an object cached as a bitmap and script that masks (an alpha mask)";
    return std::nullopt;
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
