/*
 * Encodes a fill for a shape's style table: a type byte, then a colour or a gradient's matrix,
 * packed settings and stops. writeFillStyle chooses by the type the variant holds and the shape
 * version, and hands gradients to writeGradient. A throw can come after the type byte has gone
 * out, so drop the writer's contents if one does.
 */
#include "Fills.h"

#include <cmath>
#include <stdexcept>

namespace swfgen {

namespace {

constexpr double kGradientSquare = 32768; // twips, edge to edge

// A gradient holds at most 15 stops in DefineShape4 (the count is a 4-bit field).
constexpr std::size_t kMaxStops = 15;

void checkStops(const std::vector<GradientStop>& stops)
{
    if (stops.empty() || stops.size() > kMaxStops)
        throw std::logic_error("a gradient needs 1 to 15 stops");
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (stops[i].ratio < stops[i - 1].ratio)
            throw std::logic_error("a gradient's stop ratios must not fall");
    }
}

void writeGradient(ByteWriter& w, const Gradient& g)
{
    checkStops(g.stops);
    writeMatrix(w, g.matrix);
    // The three fields fill exactly one byte, so the stops follow unpadded: Reflect, LinearRGB and
    // 3 stops give 01 01 0011, or 0x53.
    w.ub(static_cast<std::uint32_t>(g.spread), 2);
    w.ub(static_cast<std::uint32_t>(g.interpolation), 2);
    w.ub(static_cast<std::uint32_t>(g.stops.size()), 4);
    for (const GradientStop& s : g.stops) {
        w.u8(s.ratio);
        writeRGBA(w, s.color);
    }
    if (g.shape == GradientShape::Focal)
        w.fixed8(g.focalPoint);
}

} // namespace

Matrix gradientBox(const Rect& box, double angle)
{
    // The matrix scales first, then turns, then moves to the centre: with a box 2000 wide at angle
    // 0, x = -16384 lands 1000 left of the centre.
    const double sx = (box.xMax - box.xMin) / kGradientSquare;
    const double sy = (box.yMax - box.yMin) / kGradientSquare;
    return Matrix {sx * std::cos(angle), sy * std::cos(angle), sx * std::sin(angle), -sy * std::sin(angle),
        (box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

bool isSolidOpaque(const Fill& fill)
{
    const auto* colour = std::get_if<Color>(&fill);
    return colour != nullptr && colour->a == 255;
}

void writeFillStyle(ByteWriter& w, const Fill& fill, int shapeVersion)
{
    if (const auto* colour = std::get_if<Color>(&fill)) {
        w.u8(0x00); // solid
        if (shapeVersion >= 3) {
            writeRGBA(w, *colour);
        } else if (colour->a == 255) {
            writeRGB(w, *colour);
        } else {
            throw std::logic_error("a translucent colour needs DefineShape4");
        }
        return;
    }
    if (shapeVersion < 4)
        throw std::logic_error("gradient fills are written with DefineShape4");
    // Relies on Fill having just two alternatives; a third needs its own branch above.
    const auto& gradient = std::get<Gradient>(fill);
    w.u8(static_cast<std::uint32_t>(gradient.shape));
    writeGradient(w, gradient);
}

} // namespace swfgen
