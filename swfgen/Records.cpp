/*
 * Writes the small shared records, colours as plain bytes and the rest as bit fields. Rectangles
 * and matrices measure their values with signedBits, store that width in 5 bits, write the values
 * at that width and align, so the next record starts on a whole byte. The width field stops at 31,
 * so values must fit in 31 signed bits.
 */
#include "Records.h"

#include <cmath>

namespace swfgen {

Rect pixelRect(double x, double y, double width, double height)
{
    // Far edges are converted from the sum: x 0.33 and width 0.33 end at px(0.66) = 13, not at 6 +
    // 6 = 12.
    return Rect {px(x), px(x + width), px(y), px(y + height)};
}

void writeRect(ByteWriter& w, const Rect& r)
{
    const int bits = signedBits({r.xMin, r.xMax, r.yMin, r.yMax});
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(r.xMin, bits);
    w.sb(r.xMax, bits);
    w.sb(r.yMin, bits);
    w.sb(r.yMax, bits);
    w.align();
}

void writeRGB(ByteWriter& w, Color c)
{
    w.u8(c.r);
    w.u8(c.g);
    w.u8(c.b);
}

void writeRGBA(ByteWriter& w, Color c)
{
    writeRGB(w, c);
    w.u8(c.a);
}

void writeMatrix(ByteWriter& w, Translation t)
{
    w.ub(0, 1); // no scale
    w.ub(0, 1); // no rotation or skew
    // Zero bits leave both values out, where signedBits would still ask for 1 each.
    const int bits = (t.x == 0 && t.y == 0) ? 0 : signedBits({t.x, t.y});
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(t.x, bits);
    w.sb(t.y, bits);
    w.align();
}

namespace {

std::int32_t fixed16(double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); }

// A flag, then, unless both values are the identity's, the pair in the fewest bits that hold both.
void writeFixedPair(ByteWriter& w, double first, double second, std::int32_t identity)
{
    const std::int32_t a = fixed16(first);
    const std::int32_t b = fixed16(second);
    // Compared after rounding, so a scale of 1.000001 counts as 1 and is left out.
    const bool present = a != identity || b != identity;
    w.ub(present ? 1 : 0, 1);
    if (!present)
        return;
    const int bits = signedBits({a, b});
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(a, bits);
    w.sb(b, bits);
}

} // namespace

void writeMatrix(ByteWriter& w, const Matrix& m)
{
    writeFixedPair(w, m.scaleX, m.scaleY, fixed16(1));
    writeFixedPair(w, m.rotateSkew0, m.rotateSkew1, 0);
    const int bits = (m.translateX == 0 && m.translateY == 0) ? 0 : signedBits({m.translateX, m.translateY});
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(m.translateX, bits);
    w.sb(m.translateY, bits);
    w.align();
}

} // namespace swfgen
