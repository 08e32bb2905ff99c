#pragma once
// Little-endian bytes and the SWF bit fields (most significant bit first).
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace swfgen {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    void u8(std::uint32_t v);
    void u16(std::uint32_t v);
    void u32(std::uint32_t v);
    void s16(std::int32_t v);
    void f32(float v);
    void f64(double v); // AVM1 order: the high 32-bit word first, each word little-endian
    // Signed fixed point, rounded to the nearest step: 16.16 in 32 bits (filters' sizes and
    // angles), 8.8 in 16 bits (filters' strengths, a focal point).
    void fixed16(double v);
    void fixed8(double v);
    void string(std::string_view s); // zero-terminated
    void raw(const Bytes& b);
    void raw(std::string_view s);

    // Bit fields: written into the pending byte; any byte-sized write flushes it first.
    void ub(std::uint32_t v, int bits);
    void sb(std::int32_t v, int bits);
    void align();

    const Bytes& bytes() const { return out_; }
    Bytes& bytes() { return out_; }
    std::size_t size() const { return out_.size(); }

private:
    Bytes out_;
    std::uint8_t pending_ = 0;
    int pendingBits_ = 0;
};

// The fewest bits that hold every value as a signed (two's complement) field.
int signedBits(std::initializer_list<std::int32_t> values);
// The fewest bits that hold the value as an unsigned field.
int unsignedBits(std::uint32_t value);

} // namespace swfgen
