#pragma once
// Filled outlines (no strokes): rectangles, rounded rectangles, ellipses and polygons, as one
// DefineShape, or a DefineShape4 for what the first kind cannot hold (gradients, translucent
// colours, the non-zero winding rule).
// Parts of one shape must not overlap; draw overlapping pictures as separate shapes at their own
// depths. The one overlap a shape means is a polygon crossing itself, which the winding rule fills.
#include <cstdint>
#include <vector>

#include "Fills.h"
#include "Records.h"
#include "Tags.h"

namespace swfgen {

// Which parts of a self-crossing outline are inside: where it winds an odd number of times
// (the player's default), or wherever it winds at all.
enum class WindingRule { EvenOdd, NonZero };

class Shape {
public:
    struct Point {
        std::int32_t x = 0; // twips
        std::int32_t y = 0;
    };

    Shape& rectangle(const Rect& r, const Fill& fill);
    Shape& roundedRectangle(const Rect& r, std::int32_t radius, const Fill& fill);
    Shape& ellipse(std::int32_t centreX, std::int32_t centreY, std::int32_t radiusX, std::int32_t radiusY,
        const Fill& fill);
    // Straight edges from each corner to the next and back to the first.
    Shape& polygon(const std::vector<Point>& corners, const Fill& fill);
    Shape& winding(WindingRule rule);

    Rect bounds() const;
    // Gradients, translucent colours and the non-zero rule need DefineShape4.
    bool needsDefineShape4() const;
    // DefineShape; throws std::logic_error when the shape needs DefineShape4.
    Tag defineShapeTag(std::uint16_t id) const;
    // DefineShape4: RGBA colours, gradients, the winding rule; no strokes, so its edge bounds are its bounds.
    Tag defineShape4Tag(std::uint16_t id) const;

private:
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

    Path& beginPath(const Fill& fill, Point start);
    void writeStyles(ByteWriter& w, int shapeVersion) const;
    void writePaths(ByteWriter& w) const;

    std::vector<Fill> fills_;
    std::vector<Path> paths_;
    WindingRule winding_ = WindingRule::EvenOdd;
};

} // namespace swfgen
