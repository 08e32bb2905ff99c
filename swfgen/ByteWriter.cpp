/*
 * Appends little-endian numbers, text and bit fields to one growing buffer. The wider number
 * writers end in u8, and u8 and raw call align first, so a half-filled bit byte is padded out
 * before whole bytes follow. Consecutive bit fields share the pending byte without padding.
 * bytes() and size() don't see pending bits, so call align after the last field.
 */
#include "ByteWriter.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace swfgen {

void ByteWriter::u8(std::uint32_t v)
{
    align();
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void ByteWriter::u16(std::uint32_t v)
{
    u8(v);
    u8(v >> 8);
}

void ByteWriter::u32(std::uint32_t v)
{
    u16(v & 0xFFFF);
    u16(v >> 16);
}

void ByteWriter::s16(std::int32_t v) { u16(static_cast<std::uint32_t>(v) & 0xFFFF); }

void ByteWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void ByteWriter::fixed16(double v)
{
    u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536))));
}

void ByteWriter::fixed8(double v) { s16(static_cast<std::int32_t>(std::lround(v * 256))); }

void ByteWriter::f64(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(bits >> 32));
    u32(static_cast<std::uint32_t>(bits));
}

void ByteWriter::string(std::string_view s)
{
    raw(s);
    u8(0);
}

void ByteWriter::raw(const Bytes& b)
{
    align();
    out_.insert(out_.end(), b.begin(), b.end());
}

void ByteWriter::raw(std::string_view s)
{
    align();
    out_.insert(out_.end(), s.begin(), s.end());
}

// Sends the low bits of v, highest first; bits may run from 0, which writes nothing, to 32, the
// width of v.
void ByteWriter::ub(std::uint32_t v, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        pending_ = static_cast<std::uint8_t>((pending_ << 1) | ((v >> i) & 1U));
        if (++pendingBits_ == 8) {
            out_.push_back(pending_);
            pending_ = 0;
            pendingBits_ = 0;
        }
    }
}

void ByteWriter::sb(std::int32_t v, int bits) { ub(static_cast<std::uint32_t>(v), bits); }

void ByteWriter::align()
{
    if (pendingBits_ > 0) {
        // Moves the used bits to the top and fills up with zeros: pending 101 becomes 10100000.
        out_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pendingBits_)));
        pending_ = 0;
        pendingBits_ = 0;
    }
}

int signedBits(std::initializer_list<std::int32_t> values)
{
    int bits = 1;
    for (const std::int32_t v : values) {
        // The complement strips a negative's leading ones: -4 becomes 3, which needs 2 bits plus
        // the sign, so 3, while +4 needs 4.
        const std::uint32_t magnitude = v < 0 ? ~static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
        const int needed = unsignedBits(magnitude) + 1;
        if (needed > bits)
            bits = needed;
    }
    return bits;
}

int unsignedBits(std::uint32_t value) { return value == 0 ? 0 : int(std::bit_width(value)); }

} // namespace swfgen
