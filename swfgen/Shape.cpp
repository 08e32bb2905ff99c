/*
 * Collects filled outlines in twips and encodes them as one shape tag. Each drawing method adds a
 * fill and a closed path that refers to it, with edges held as absolute points. defineShapeTag()
 * writes the bounds, the fill table and then the paths, turning the points into offsets from a
 * moving pen. Paths are written in the order they were added.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace swfgen {

namespace {

void writeStraightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy)
{
    // The width is stored less 2 in four bits, so it runs from 2 to 17. An offset of 100 needs 8
    // bits and stores 6.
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
        // A horizontal or vertical line stores only one offset. When both are zero it is written
        // as a vertical line of length 0.
        w.ub(dx == 0 ? 1 : 0, 1); // vertical
        w.sb(dx == 0 ? dy : dx, bits);
    }
}

void writeCurvedEdge(ByteWriter& w, std::int32_t cdx, std::int32_t cdy, std::int32_t adx, std::int32_t ady)
{
    const int bits = std::max(signedBits({cdx, cdy, adx, ady}), 2);
    w.ub(1, 1); // edge record
    w.ub(0, 1); // curved
    w.ub(static_cast<std::uint32_t>(bits - 2), 4);
    // The control point is relative to the pen, and the anchor is relative to the control point.
    w.sb(cdx, bits);
    w.sb(cdy, bits);
    w.sb(adx, bits);
    w.sb(ady, bits);
}

} // namespace

Shape::Path& Shape::beginPath(Color fill, Point start)
{
    fills_.push_back(fill);
    // Taking the size after the push makes the index 1-based, since 0 stands for no fill.
    paths_.push_back(Path {static_cast<std::uint32_t>(fills_.size()), start, {}});
    return paths_.back();
}

Shape& Shape::rectangle(const Rect& r, Color fill)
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

Shape& Shape::roundedRectangle(const Rect& r, std::int32_t radius, Color fill)
{
    // Limits the radius to half the shorter side so that corners cannot overlap: a 100 by 40
    // rectangle with radius 30 gets 20. Each corner is one quadratic curve with its control point
    // at the square corner.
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
    Color fill)
{
    // Eight quadratic arcs; each control point lies on the tangents at its two anchors.
    constexpr int kArcs = 8;
    constexpr double kStep = 2 * std::numbers::pi / kArcs;
    // Tangents at two neighbouring anchors meet outside the ellipse, at 1 / cos(22.5°), about
    // 1.082 times the radius. With both radii 100 and the centre at 0, the first arc runs from
    // (100, 0) by control (100, 41) to (71, 71).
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

Rect Shape::bounds() const
{
    // Starts inside out so that the first point sets all four sides.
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
            // A quadratic curve stays within the triangle of its end points and control point, so
            // including the control point guarantees that the box encloses it, though sometimes
            // loosely.
            if (e.curved)
                include(e.control);
            include(e.anchor);
        }
    }
    return paths_.empty() ? Rect {} : b;
}

Tag Shape::defineShapeTag(std::uint16_t id) const
{
    ByteWriter w;
    w.u16(id);
    writeRect(w, bounds());

    w.u8(static_cast<std::uint32_t>(fills_.size()));
    for (const Color c : fills_) {
        w.u8(0x00); // solid fill
        writeRGB(w, c);
    }
    w.u8(0); // no line styles

    // Indexes run from 0 to the number of fills, so three fills need 2 bits. An empty shape still
    // gets 1.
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
        // The move is measured from the shape's origin, not from the previous path's end, so the
        // start point is written as it is.
        const int moveBits = signedBits({p.start.x, p.start.y});
        w.ub(static_cast<std::uint32_t>(moveBits), 5);
        w.sb(p.start.x, moveBits);
        w.sb(p.start.y, moveBits);
        // The flags above promise both fill styles, and fill style 0 comes first.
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
    // A non-edge record with all five flags clear marks the end.
    w.ub(0, 6); // end of shape
    w.align();
    return Tag {TagCode::DefineShape, w.bytes()};
}

} // namespace swfgen
