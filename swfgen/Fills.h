#pragma once
// Fill styles: a solid colour or a gradient (linear, radial, focal), with its spread and the
// colour space it blends in. Gradients and translucent colours need DefineShape4 (Shape).
#include <cstdint>
#include <variant>
#include <vector>

#include "ByteWriter.h"
#include "Records.h"

namespace swfgen {

enum class GradientShape : std::uint8_t { Linear = 0x10, Radial = 0x12, Focal = 0x13 };
// What lies beyond the gradient's ends: the end colours, the gradient mirrored, or repeated.
enum class Spread : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
// The colour space the stops blend in: as written (sRGB), or linear light, which keeps a
// red-to-green blend bright through its middle.
enum class Interpolation : std::uint8_t { Normal = 0, LinearRGB = 1 };

struct GradientStop {
    std::uint8_t ratio = 0; // 0 at the gradient's start, 255 at its end
    Color color;
};

struct Gradient {
    GradientShape shape = GradientShape::Linear;
    // Lays the gradient square (-16384 to 16384 twips both ways: a linear gradient runs along x,
    // a radial one fills the circle inscribed) onto the shape; gradientBox() makes it.
    Matrix matrix;
    std::vector<GradientStop> stops; // 1 to 15, ratios never falling
    Spread spread = Spread::Pad;
    Interpolation interpolation = Interpolation::Normal;
    double focalPoint = 0; // focal only: the focus along x, -1 to 1 of the radius
};

// The matrix that lays the gradient square onto BOX, turned about the box's centre by ANGLE
// (radians, clockwise on screen): a linear gradient then runs from the box's left edge to its
// right, a radial one fills the ellipse inscribed in the box.
Matrix gradientBox(const Rect& box, double angle = 0);

using Fill = std::variant<Color, Gradient>;

bool isSolidOpaque(const Fill& fill);

// FILLSTYLE of a DefineShape (shapeVersion 1: solid RGB only) or a DefineShape4 (4: RGBA colours,
// gradients). Throws std::logic_error for what the version cannot hold and for a gradient's
// stops out of their count or order.
void writeFillStyle(ByteWriter& w, const Fill& fill, int shapeVersion);

} // namespace swfgen
