#include "Filters.h"

#include <stdexcept>

namespace swfgen {

namespace {

enum class FilterType : std::uint8_t { DropShadow = 0, Blur = 1, Glow = 2, Bevel = 3, ColorMatrix = 6 };

// The flags byte of the shadow-like filters: inner, knockout, composite source (the object is
// drawn with its filter), then the passes in the low bits (5 of them; the bevel keeps bit 4 for
// "on top").
constexpr std::uint8_t kInner = 0x80;
constexpr std::uint8_t kKnockout = 0x40;
constexpr std::uint8_t kCompositeSource = 0x20;
constexpr std::uint8_t kOnTop = 0x10;
constexpr int kMaxPasses = 15;

std::uint8_t passes(int n)
{
    if (n < 1 || n > kMaxPasses)
        throw std::logic_error("a filter blurs in 1 to 15 passes");
    return static_cast<std::uint8_t>(n);
}

void write(ByteWriter& w, const DropShadow& f)
{
    w.u8(static_cast<std::uint32_t>(FilterType::DropShadow));
    writeRGBA(w, f.color);
    w.fixed16(f.blurX);
    w.fixed16(f.blurY);
    w.fixed16(f.angle);
    w.fixed16(f.distance);
    w.fixed8(f.strength);
    w.u8((f.inner ? kInner : 0) | (f.knockout ? kKnockout : 0) | (f.hideObject ? 0 : kCompositeSource)
        | passes(f.passes));
}

void write(ByteWriter& w, const Blur& f)
{
    w.u8(static_cast<std::uint32_t>(FilterType::Blur));
    w.fixed16(f.blurX);
    w.fixed16(f.blurY);
    w.u8(static_cast<std::uint32_t>(passes(f.passes)) << 3); // the low three bits are reserved
}

void write(ByteWriter& w, const Glow& f)
{
    w.u8(static_cast<std::uint32_t>(FilterType::Glow));
    writeRGBA(w, f.color);
    w.fixed16(f.blurX);
    w.fixed16(f.blurY);
    w.fixed8(f.strength);
    w.u8((f.inner ? kInner : 0) | (f.knockout ? kKnockout : 0) | kCompositeSource | passes(f.passes));
}

void write(ByteWriter& w, const Bevel& f)
{
    w.u8(static_cast<std::uint32_t>(FilterType::Bevel));
    // The highlight comes first (the players read it so).
    writeRGBA(w, f.highlight);
    writeRGBA(w, f.shadow);
    w.fixed16(f.blurX);
    w.fixed16(f.blurY);
    w.fixed16(f.angle);
    w.fixed16(f.distance);
    w.fixed8(f.strength);
    const std::uint8_t side = f.side == BevelSide::Inner ? kInner : f.side == BevelSide::Full ? kOnTop : 0;
    w.u8(side | (f.knockout ? kKnockout : 0) | kCompositeSource | passes(f.passes));
}

void write(ByteWriter& w, const ColorMatrix& f)
{
    w.u8(static_cast<std::uint32_t>(FilterType::ColorMatrix));
    for (const float v : f.rows)
        w.f32(v);
}

} // namespace

void writeFilter(ByteWriter& w, const Filter& filter)
{
    std::visit([&w](const auto& f) { write(w, f); }, filter);
}

} // namespace swfgen
