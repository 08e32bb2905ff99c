#pragma once
// Filters a placed object is drawn through (PlaceObject3's filter list): drop shadow, blur,
// glow, bevel and colour matrix. Sizes are in pixels, angles in radians (clockwise on screen,
// 0 pointing right), strengths 1 for plain; the player blurs in PASSES rounds (1 to 15).
#include <array>
#include <cstdint>
#include <numbers>
#include <variant>

#include "ByteWriter.h"
#include "Records.h"

namespace swfgen {

struct DropShadow {
    Color color {0, 0, 0, 255};
    double blurX = 4;
    double blurY = 4;
    double angle = std::numbers::pi / 4;
    double distance = 4;
    double strength = 1;
    int passes = 1;
    bool inner = false; // the shadow falls inside the object's edge
    bool knockout = false; // the object itself is cut out of its shadow
    bool hideObject = false; // only the shadow is drawn
};

struct Blur {
    double blurX = 4;
    double blurY = 4;
    int passes = 1;
};

struct Glow {
    Color color {255, 0, 0, 255};
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int passes = 1;
    bool inner = false;
    bool knockout = false;
};

// Where the bevel's light and shade go: within the object's edge, outside it, or both.
enum class BevelSide { Inner, Outer, Full };

struct Bevel {
    Color highlight {255, 255, 255, 255};
    Color shadow {0, 0, 0, 255};
    double blurX = 4;
    double blurY = 4;
    double angle = std::numbers::pi / 4; // where the light comes from, the shade falls opposite
    double distance = 4;
    double strength = 1;
    int passes = 1;
    BevelSide side = BevelSide::Inner;
    bool knockout = false;
};

// Each output channel (red, green, blue, alpha: one row each) is the row's weights times the
// source's red, green, blue and alpha, plus its fifth number (0 to 255).
struct ColorMatrix {
    std::array<float, 20> rows {1, 0, 0, 0, 0, /**/ 0, 1, 0, 0, 0, /**/ 0, 0, 1, 0, 0, /**/ 0, 0, 0, 1, 0};
};

using Filter = std::variant<DropShadow, Blur, Glow, Bevel, ColorMatrix>;

// One FILTER record: its type byte and its fields. Throws std::logic_error for passes out of 1 to 15.
void writeFilter(ByteWriter& w, const Filter& filter);

} // namespace swfgen
