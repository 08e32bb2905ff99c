#pragma once
// Filled outlines (no strokes): rectangles, rounded rectangles and ellipses, as one DefineShape.
// Parts of one shape must not overlap; draw overlapping pictures as separate shapes at their own depths.
#include <cstdint>
#include <vector>

#include "Records.h"
#include "Tags.h"

namespace swfgen {

class Shape {
public:
    Shape& rectangle(const Rect& r, Color fill);
    Shape& roundedRectangle(const Rect& r, std::int32_t radius, Color fill);
    Shape& ellipse(std::int32_t centreX, std::int32_t centreY, std::int32_t radiusX, std::int32_t radiusY, Color fill);

    Rect bounds() const;
    Tag defineShapeTag(std::uint16_t id) const;

private:
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    struct Edge {
        bool curved = false;
        Point control; // curves only
        Point anchor;
    };
    struct Path {
        std::uint32_t fillIndex = 0; // 1-based into fills_
        Point start;
        std::vector<Edge> edges;
    };

    Path& beginPath(Color fill, Point start);

    std::vector<Color> fills_;
    std::vector<Path> paths_;
};

} // namespace swfgen
