#pragma once
// The small records that many tags share: rectangles, colours, placement matrices.
#include <cstdint>

#include "ByteWriter.h"

namespace swfgen {

// Everything on the stage is measured in twips, 20 to the pixel.
constexpr std::int32_t kTwipsPerPixel = 20;
constexpr std::int32_t px(double pixels) { return static_cast<std::int32_t>(pixels * kTwipsPerPixel); }

struct Rect { // in twips
    std::int32_t xMin = 0;
    std::int32_t xMax = 0;
    std::int32_t yMin = 0;
    std::int32_t yMax = 0;
};

// A rectangle given in pixels by its top-left corner and size.
Rect pixelRect(double x, double y, double width, double height);

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// 0xRRGGBB, opaque.
constexpr Color rgb(std::uint32_t hex)
{
    return Color {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
        static_cast<std::uint8_t>(hex), 255};
}

// Placement: a plain translation, which is all the course needs; scaling is left to the scripts.
struct Translation {
    std::int32_t x = 0; // twips
    std::int32_t y = 0;
};

// A whole matrix, for what a translation cannot say (how a gradient lies on its shape):
// x' = scaleX x + rotateSkew1 y + translateX, y' = rotateSkew0 x + scaleY y + translateY.
struct Matrix {
    double scaleX = 1;
    double scaleY = 1;
    double rotateSkew0 = 0;
    double rotateSkew1 = 0;
    std::int32_t translateX = 0; // twips
    std::int32_t translateY = 0;
};

void writeRect(ByteWriter& w, const Rect& r);
void writeRGB(ByteWriter& w, Color c);
void writeRGBA(ByteWriter& w, Color c);
void writeMatrix(ByteWriter& w, Translation t);
// The scale and the rotation are written only when they are not the identity's (16.16 fixed point).
void writeMatrix(ByteWriter& w, const Matrix& m);

} // namespace swfgen
