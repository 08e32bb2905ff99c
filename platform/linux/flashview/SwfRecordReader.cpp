#include "platform/linux/flashview/SwfRecordReader.h"

#include <algorithm>

namespace platform::linux_flashview {

bool SwfRecordReader::have(std::size_t count)
{
    align();
    if (count <= remaining())
        return true;
    m_failed = true;
    m_at = m_bytes.size();
    return false;
}

std::uint8_t SwfRecordReader::u8()
{
    if (!have(1))
        return 0;
    return m_bytes[m_at++];
}

std::uint16_t SwfRecordReader::u16()
{
    if (!have(2))
        return 0;
    auto value = std::uint16_t(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
    m_at += 2;
    return value;
}

std::uint32_t SwfRecordReader::u32()
{
    if (!have(4))
        return 0;
    std::uint32_t value = std::uint32_t(m_bytes[m_at]) | std::uint32_t(m_bytes[m_at + 1]) << 8
        | std::uint32_t(m_bytes[m_at + 2]) << 16 | std::uint32_t(m_bytes[m_at + 3]) << 24;
    m_at += 4;
    return value;
}

std::uint32_t SwfRecordReader::u30()
{
    std::uint32_t value = 0;
    for (unsigned shift = 0; shift < 35; shift += 7) {
        std::uint8_t byte = u8();
        value |= std::uint32_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

void SwfRecordReader::skip(std::size_t count)
{
    if (have(count))
        m_at += count;
}

std::string_view SwfRecordReader::string()
{
    align();
    std::span<const std::uint8_t> rest = m_bytes.subspan(m_at);
    auto end = std::find(rest.begin(), rest.end(), std::uint8_t(0));
    if (end == rest.end()) {
        m_failed = true;
        m_at = m_bytes.size();
        return {};
    }
    std::string_view text(reinterpret_cast<const char*>(rest.data()), std::size_t(end - rest.begin()));
    m_at += text.size() + 1;
    return text;
}

std::span<const std::uint8_t> SwfRecordReader::bytes(std::size_t count)
{
    align();
    std::size_t available = std::min(count, remaining());
    std::span<const std::uint8_t> taken = m_bytes.subspan(m_at, available);
    if (available < count)
        m_failed = true;
    m_at += available;
    return taken;
}

std::span<const std::uint8_t> SwfRecordReader::rest() { return bytes(remaining()); }

std::uint32_t SwfRecordReader::ubitsByteByByte(unsigned count)
{
    std::uint32_t value = 0;
    while (count > 0) {
        if (m_at >= m_bytes.size()) {
            m_failed = true;
            return 0;
        }
        unsigned available = 8 - m_bitsUsed;
        unsigned taken = std::min(available, count);
        unsigned byte = m_bytes[m_at];
        unsigned field = (byte >> (available - taken)) & ((1u << taken) - 1);
        value = value << taken | field;
        count -= taken;
        m_bitsUsed += taken;
        if (m_bitsUsed == 8) {
            m_bitsUsed = 0;
            ++m_at;
        }
    }
    return value;
}

std::int32_t SwfRecordReader::sbits(unsigned count)
{
    if (count == 0)
        return 0;
    std::uint32_t value = ubits(count);
    if (count < 32 && (value & (1u << (count - 1))))
        value |= ~0u << count; // sign-extend
    return std::int32_t(value);
}

void SwfRecordReader::align()
{
    if (m_bitsUsed != 0) {
        m_bitsUsed = 0;
        ++m_at;
    }
}

SwfRect SwfRecordReader::rect()
{
    align();
    unsigned bits = ubits(5);
    SwfRect r;
    r.xMin = sbits(bits);
    r.xMax = sbits(bits);
    r.yMin = sbits(bits);
    r.yMax = sbits(bits);
    align();
    return r;
}

SwfMatrix SwfRecordReader::matrix()
{
    align();
    constexpr double kFixed16 = 65536.0;
    SwfMatrix m;
    if (ubits(1)) {
        unsigned bits = ubits(5);
        m.a = sbits(bits) / kFixed16;
        m.d = sbits(bits) / kFixed16;
    }
    if (ubits(1)) {
        unsigned bits = ubits(5);
        m.b = sbits(bits) / kFixed16;
        m.c = sbits(bits) / kFixed16;
    }
    unsigned bits = ubits(5);
    m.tx = sbits(bits);
    m.ty = sbits(bits);
    align();
    return m;
}

void SwfRecordReader::skipColorTransform(bool withAlpha)
{
    align();
    bool hasAdd = ubits(1) != 0;
    bool hasMultiply = ubits(1) != 0;
    unsigned bits = ubits(4);
    unsigned fields = (hasAdd ? 1 : 0) + (hasMultiply ? 1 : 0);
    for (unsigned i = 0; i < fields * (withAlpha ? 4 : 3); ++i)
        ubits(bits);
    align();
}

} // namespace platform::linux_flashview
