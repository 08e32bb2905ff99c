#pragma once
// The fields of one SWF record (a tag's body, an action, a string pool):
// little-endian bytes and bit fields, most significant bit first. A read
// past the end gives zeros and marks the reader failed, so a caller reads a
// whole record and asks once, and nothing reads past its input.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::linux_flashview {

// A MATRIX record: x' = a·x + c·y + tx, y' = b·x + d·y + ty (twips).
struct SwfMatrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;
};

// A RECT record, in twips.
struct SwfRect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

class SwfRecordReader {
public:
    explicit SwfRecordReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) { }

    // Byte fields start at a byte: each of these skips the rest of a byte
    // that bit fields began.
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    // An ActionScript 3 variable-length unsigned integer (one to five bytes).
    std::uint32_t u30();
    void skip(std::size_t count);
    // A zero-terminated string, without its zero.
    std::string_view string();
    // COUNT bytes, or fewer if the record ends first (then failed()).
    std::span<const std::uint8_t> bytes(std::size_t count);
    std::span<const std::uint8_t> rest();

    std::uint32_t ubits(unsigned count); // count <= 32; inline, as shapes are read field by field
    std::int32_t sbits(unsigned count);
    void align();

    SwfRect rect();
    SwfMatrix matrix();
    void skipColorTransform(bool withAlpha);

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at >= m_bytes.size(); }
    std::size_t remaining() const { return m_bytes.size() - m_at; }

private:
    bool have(std::size_t count);
    std::uint32_t ubitsByteByByte(unsigned count);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0; // the next byte
    unsigned m_bitsUsed = 0; // of the byte at m_at, by bit fields
    bool m_failed = false;
};

// A field of up to 24 bits comes from one load of the four bytes it lies in,
// where the record has them.
inline std::uint32_t SwfRecordReader::ubits(unsigned count)
{
    if (count > 24 || remaining() < 4)
        return ubitsByteByByte(count);
    const std::uint8_t* at = m_bytes.data() + m_at;
    std::uint32_t word = std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
    std::uint32_t value = count == 0 ? 0 : (word << m_bitsUsed) >> (32 - count);
    unsigned used = m_bitsUsed + count;
    m_at += used / 8;
    m_bitsUsed = used % 8;
    return value;
}

} // namespace platform::linux_flashview
