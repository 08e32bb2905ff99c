/*
 * Collects filled outlines and writes them as one shape definition tag. Each drawing method calls
 * beginPath, which adds a fill and a path that refers to it, then gives the path edges in absolute
 * twips. The tag methods write id, bounds, styles and paths in that order, and writePaths turns
 * the absolute points into the deltas that edge records store. Its records are bit-packed back to
 * back, so a byte-sized write among them would insert padding and break the stream.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace swfgen {

namespace {

// The width is stored less 2 in 4 bits, so it runs from 2 to 17 and a delta must stay within
// -65536 to 65535 twips. For dx 100, dy 0 the width is 8, stored as 6, and only dx is written.
void writeStraightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy)
{
    const int bits = std::max(signedBits({dx, dy}), 2);
    w.ub(1, 1); // edge record
    w.ub(1, 1); // straight
    w.ub(static_cast<std::uint32_t>(bits - 2), 4);
    if (dx != 0 && dy != 0) {
        w.ub(1, 1); // general line
        w.sb(dx, bits);
        w.sb(dy, bits);
    } else {
        w.ub(0, 1);
        w.ub(dx == 0 ? 1 : 0, 1); // vertical
        w.sb(dx == 0 ? dy : dx, bits);
    }
}

// The control point is relative to the pen and the anchor to the control point, with the same 2 to
// 17 bit limit as straight edges.
void writeCurvedEdge(ByteWriter& w, std::int32_t cdx, std::int32_t cdy, std::int32_t adx, std::int32_t ady)
{
    const int bits = std::max(signedBits({cdx, cdy, adx, ady}), 2);
    w.ub(1, 1); // edge record
    w.ub(0, 1); // curved
    w.ub(static_cast<std::uint32_t>(bits - 2), 4);
    w.sb(cdx, bits);
    w.sb(cdy, bits);
    w.sb(adx, bits);
    w.sb(ady, bits);
}

} // namespace

Shape::Path& Shape::beginPath(const Fill& fill, Point start)
{
    fills_.push_back(fill);
    // The size is read after the push, so indexes start at 1; 0 stands for no fill in the style
    // change records.
    paths_.push_back(Path {static_cast<std::uint32_t>(fills_.size()), start, {}});
    return paths_.back();
}

Shape& Shape::rectangle(const Rect& r, const Fill& fill)
{
    Path& p = beginPath(fill, {r.xMin, r.yMin});
    p.edges = {
        {false, {}, {r.xMax, r.yMin}},
        {false, {}, {r.xMax, r.yMax}},
        {false, {}, {r.xMin, r.yMax}},
        {false, {}, {r.xMin, r.yMin}},
    };
    return *this;
}

Shape& Shape::roundedRectangle(const Rect& r, std::int32_t radius, const Fill& fill)
{
    // Keeps neighbouring corners from overlapping: a 200 by 100 box with radius 80 gets 50, and
    // its left and right sides become zero-length edges.
    const std::int32_t c = std::min({radius, (r.xMax - r.xMin) / 2, (r.yMax - r.yMin) / 2});
    Path& p = beginPath(fill, {r.xMin + c, r.yMin});
    p.edges = {
        {false, {}, {r.xMax - c, r.yMin}},
        {true, {r.xMax, r.yMin}, {r.xMax, r.yMin + c}},
        {false, {}, {r.xMax, r.yMax - c}},
        {true, {r.xMax, r.yMax}, {r.xMax - c, r.yMax}},
        {false, {}, {r.xMin + c, r.yMax}},
        {true, {r.xMin, r.yMax}, {r.xMin, r.yMax - c}},
        {false, {}, {r.xMin, r.yMin + c}},
        {true, {r.xMin, r.yMin}, {r.xMin + c, r.yMin}},
    };
    return *this;
}

Shape& Shape::ellipse(std::int32_t centreX, std::int32_t centreY, std::int32_t radiusX, std::int32_t radiusY,
    const Fill& fill)
{
    // Eight quadratic arcs; each control point lies on the tangents at its two anchors.
    constexpr int kArcs = 8;
    constexpr double kStep = 2 * std::numbers::pi / kArcs;
    // About 1.082. With both radii 1000 and the centre at the origin, the first arc runs from
    // (1000, 0) by control point (1000, 414) to (707, 707).
    const double reach = 1.0 / std::cos(kStep / 2);
    auto at = [&](double angle, double scale) {
        return Point {centreX + static_cast<std::int32_t>(std::lround(radiusX * scale * std::cos(angle))),
            centreY + static_cast<std::int32_t>(std::lround(radiusY * scale * std::sin(angle)))};
    };
    Path& p = beginPath(fill, at(0, 1));
    for (int i = 0; i < kArcs; ++i) {
        p.edges.push_back({true, at((i + 0.5) * kStep, reach), at((i + 1) * kStep, 1)});
    }
    p.edges.back().anchor = p.start; // close exactly despite rounding
    return *this;
}

Shape& Shape::polygon(const std::vector<Point>& corners, const Fill& fill)
{
    if (corners.size() < 3)
        throw std::logic_error("a polygon needs three corners");
    // Give the corners clockwise on screen, since writePaths puts the fill on the right. The
    // closing edge is added here, so the first corner need not be repeated.
    Path& p = beginPath(fill, corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i)
        p.edges.push_back({false, {}, corners[i]});
    p.edges.push_back({false, {}, corners.front()});
    return *this;
}

Shape& Shape::winding(WindingRule rule)
{
    winding_ = rule;
    return *this;
}

Rect Shape::bounds() const
{
    // Starts inside out so that the first point sets all four sides; without paths it would stay
    // so, hence the zero Rect returned then.
    Rect b {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    auto include = [&b](Point q) {
        b.xMin = std::min(b.xMin, q.x);
        b.xMax = std::max(b.xMax, q.x);
        b.yMin = std::min(b.yMin, q.y);
        b.yMax = std::max(b.yMax, q.y);
    };
    for (const Path& p : paths_) {
        include(p.start);
        for (const Edge& e : p.edges) {
            // A quadratic curve stays within the triangle of its start, control and end points, so
            // including the control point covers the curve without solving for its extremes.
            if (e.curved)
                include(e.control);
            include(e.anchor);
        }
    }
    return paths_.empty() ? Rect {} : b;
}

bool Shape::needsDefineShape4() const
{
    return winding_ != WindingRule::EvenOdd
        || std::any_of(fills_.begin(), fills_.end(), [](const Fill& f) { return !isSolidOpaque(f); });
}

void Shape::writeStyles(ByteWriter& w, int shapeVersion) const
{
    // From DefineShape2 on, 255 and more fill styles are counted in a 16-bit field after 0xFF.
    if (shapeVersion >= 2 && fills_.size() >= 0xFF) {
        // 0xFF marks the longer count, so version 4 needs it even for exactly 255 fills, while
        // version 1 writes 255 as a plain byte.
        w.u8(0xFF);
        w.u16(static_cast<std::uint32_t>(fills_.size()));
    } else if (fills_.size() <= 0xFF) {
        w.u8(static_cast<std::uint32_t>(fills_.size()));
    } else {
        throw std::logic_error("DefineShape holds at most 255 fills");
    }
    for (const Fill& f : fills_)
        writeFillStyle(w, f, shapeVersion);
    w.u8(0); // no line styles
}

void Shape::writePaths(ByteWriter& w) const
{
    // Wide enough for the highest index: 5 fills take 3 bits. The 4-bit field below holds up to
    // 15, enough for 32767 fills.
    const int fillBits = std::max(unsignedBits(static_cast<std::uint32_t>(fills_.size())), 1);
    w.ub(static_cast<std::uint32_t>(fillBits), 4);
    w.ub(0, 4); // line style bits

    for (const Path& p : paths_) {
        // Style change: move to the path's start, nothing on the left, its fill on the right
        // (the outlines above run clockwise on screen).
        w.ub(0, 1); // non-edge record
        w.ub(0, 1); // new styles
        w.ub(0, 1); // line style
        w.ub(1, 1); // fill style 1
        w.ub(1, 1); // fill style 0
        w.ub(1, 1); // move to
        // The move is measured from the shape's origin, not from where the previous path ended.
        const int moveBits = signedBits({p.start.x, p.start.y});
        w.ub(static_cast<std::uint32_t>(moveBits), 5);
        w.sb(p.start.x, moveBits);
        w.sb(p.start.y, moveBits);
        // The values come as fill 0, then fill 1, the reverse of their flags above.
        w.ub(0, fillBits);
        w.ub(p.fillIndex, fillBits);

        Point pen = p.start;
        for (const Edge& e : p.edges) {
            if (e.curved) {
                writeCurvedEdge(w, e.control.x - pen.x, e.control.y - pen.y, e.anchor.x - e.control.x,
                    e.anchor.y - e.control.y);
            } else {
                writeStraightEdge(w, e.anchor.x - pen.x, e.anchor.y - pen.y);
            }
            pen = e.anchor;
        }
    }
    // A non-edge record with its five flags clear.
    w.ub(0, 6); // end of shape
    w.align();
}

Tag Shape::defineShapeTag(std::uint16_t id) const
{
    if (needsDefineShape4())
        throw std::logic_error("this shape needs DefineShape4 (gradients, translucent colours or the non-zero rule)");
    ByteWriter w;
    w.u16(id);
    writeRect(w, bounds());
    writeStyles(w, 1);
    writePaths(w);
    return Tag {TagCode::DefineShape, w.bytes()};
}

// Takes plain shapes too; their opaque colours then cost four bytes instead of three.
Tag Shape::defineShape4Tag(std::uint16_t id) const
{
    constexpr std::uint8_t kUsesFillWindingRule = 0x04;
    ByteWriter w;
    w.u16(id);
    writeRect(w, bounds());
    writeRect(w, bounds()); // the edges' bounds: without strokes, the shape's
    w.u8(winding_ == WindingRule::NonZero ? kUsesFillWindingRule : 0); // no strokes to scale
    writeStyles(w, 4);
    writePaths(w);
    return Tag {TagCode::DefineShape4, w.bytes()};
}

} // namespace swfgen
