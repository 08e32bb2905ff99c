/*
 * Encodes the shared records as bit fields whose width is computed from the values and stored
 * ahead of them, then pads to a whole byte.
 */
#include "Records.h"

namespace swfgen {

Rect pixelRect(double x, double y, double width, double height)
{
    return Rect {px(x), px(x + width), px(y), px(y + height)};
}

void writeRect(ByteWriter& w, const Rect& r)
{
    // A 1024 by 768 pixel stage reaches 20480 twips, needing 16 bits: 5 + 4 * 16 = 69 bits, or
    // nine bytes.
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
    const int bits = (t.x == 0 && t.y == 0) ? 0 : signedBits({t.x, t.y});
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(t.x, bits);
    w.sb(t.y, bits);
    w.align();
}

} // namespace swfgen
