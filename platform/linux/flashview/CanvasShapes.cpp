#include "platform/linux/flashview/CanvasShapes.h"

#include "platform/linux/flashview/SwfRecordReader.h"

#include <cmath>

namespace platform::linux_flashview {

namespace {

using Finding = std::optional<std::string>;

// Fill style types.
constexpr std::uint8_t kSolidFill = 0x00;
constexpr std::uint8_t kLinearGradient = 0x10;
constexpr std::uint8_t kRadialGradient = 0x12;
constexpr std::uint8_t kFocalGradient = 0x13;

// A gradient spans ±16384 units of its own space, which its matrix maps
// onto the shape. Canvas draws a reflect or repeat gradient as 25 copies of
// it about its centre (12 beyond each end of a linear one, 25 radii of a
// radial one) and pads beyond: right for a shape that lies within them.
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
            bool linear = fillType == kLinearGradient;
            if (linear ? std::abs(gx) > kReach : std::hypot(gx, gy) > kReach)
                return false;
        }
    return true;
}

struct Gradient {
    std::uint8_t fillType = 0; // linear, radial or focal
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
    if (g.fillType == kFocalGradient)
        return std::string("a focal gradient with ") + name + " spread";
    if (use == GradientUse::MorphFill)
        return std::string("a morph shape's gradient with ") + name + " spread";
    if (!withinCanvasRepeats(g.fillType, g.matrix, bounds))
        return std::string("a gradient with ") + name + " spread past the 25 copies canvas draws";
    return std::nullopt;
}

bool isGradient(std::uint8_t fillType)
{
    return fillType == kLinearGradient || fillType == kRadialGradient || fillType == kFocalGradient;
}
bool isBitmap(std::uint8_t fillType) { return fillType >= 0x40 && fillType <= 0x43; }

const char* const kUnreadableShape = "a shape that cannot be read";

Finding fillStyle(SwfRecordReader& r, int version, GradientUse use, const SwfRect& bounds);
Finding lineStyle(SwfRecordReader& r, int version, const SwfRect& bounds);

Finding styles(SwfRecordReader& r, int version, const SwfRect& bounds, unsigned& fillBits, unsigned& lineBits)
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

Finding fillStyle(SwfRecordReader& r, int version, GradientUse use, const SwfRect& bounds)
{
    const std::size_t colourSize = version >= 3 ? 4 : 3;
    std::uint8_t type = r.u8();
    if (type == kSolidFill) {
        r.skip(colourSize);
    } else if (isGradient(type)) {
        Gradient g {type, r.matrix(), r.u8()};
        r.skip((g.flags & 0x0f) * (1 + colourSize));
        if (type == kFocalGradient)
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

Finding lineStyle(SwfRecordReader& r, int version, const SwfRect& bounds)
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

Finding shapeRecords(SwfRecordReader& r, int version, const SwfRect& bounds, unsigned fillBits, unsigned lineBits)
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

Finding morphFillStyle(SwfRecordReader& r, GradientUse use)
{
    std::uint8_t type = r.u8();
    if (type == kSolidFill) {
        r.skip(8);
    } else if (isGradient(type)) {
        Gradient g {type, r.matrix(), 0};
        r.matrix(); // the end's
        g.flags = r.u8();
        r.skip(std::size_t(g.flags & 0x0f) * 10); // a ratio and a colour at each end
        if (type == kFocalGradient)
            r.skip(4); // focal points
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

Finding morphLineStyle(SwfRecordReader& r, int version)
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

Finding shapeSigns(SwfRecordReader& r, int version)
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

Finding morphShapeSigns(SwfRecordReader& r, int version)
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

} // namespace

std::optional<std::string> whatCanvasCannotDrawOfShape(std::span<const std::uint8_t> tagBody, int version)
{
    SwfRecordReader r(tagBody);
    return shapeSigns(r, version);
}

std::optional<std::string> whatCanvasCannotDrawOfMorphShape(std::span<const std::uint8_t> tagBody, int version)
{
    SwfRecordReader r(tagBody);
    return morphShapeSigns(r, version);
}

} // namespace platform::linux_flashview
