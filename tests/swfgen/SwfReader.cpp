#include "tests/swfgen/SwfReader.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

namespace swfread {

std::uint32_t BitReader::ub(int bits)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (pos_ >= data_.size())
            throw std::runtime_error("bits past the end");
        v = (v << 1) | ((data_[pos_] >> (7 - bit_)) & 1U);
        if (++bit_ == 8) {
            bit_ = 0;
            ++pos_;
        }
    }
    return v;
}

std::int32_t BitReader::sb(int bits)
{
    if (bits == 0)
        return 0;
    const std::uint32_t v = ub(bits);
    const std::uint32_t sign = 1U << (bits - 1);
    return static_cast<std::int32_t>((v ^ sign) - sign);
}

std::uint32_t BitReader::u8()
{
    if (bit_ != 0) {
        bit_ = 0;
        ++pos_;
    }
    if (pos_ >= data_.size())
        throw std::runtime_error("byte past the end");
    return data_[pos_++];
}

std::uint32_t BitReader::u16()
{
    const std::uint32_t lo = u8();
    return lo | (u8() << 8);
}

std::uint32_t BitReader::u32()
{
    const std::uint32_t lo = u16();
    return lo | (u16() << 16);
}

std::string BitReader::string()
{
    std::string s;
    for (std::uint32_t c = u8(); c != 0; c = u8())
        s.push_back(static_cast<char>(c));
    return s;
}

Rect readRect(BitReader& r)
{
    const int bits = static_cast<int>(r.ub(5));
    Rect out {};
    out.xMin = r.sb(bits);
    out.xMax = r.sb(bits);
    out.yMin = r.sb(bits);
    out.yMax = r.sb(bits);
    r.align();
    return out;
}

std::vector<Tag> readTags(const Bytes& data, std::size_t pos)
{
    std::vector<Tag> tags;
    while (true) {
        BitReader r(data, pos);
        const std::uint32_t header = r.u16();
        std::uint32_t length = header & 0x3F;
        const bool longHeader = length == 0x3F;
        if (longHeader)
            length = r.u32();
        const std::size_t start = r.pos();
        if (start + length > data.size())
            throw std::runtime_error("tag runs past the end");
        const auto first = data.begin() + static_cast<long>(start);
        tags.push_back(
            Tag {static_cast<std::uint16_t>(header >> 6), Bytes(first, first + static_cast<long>(length)), longHeader});
        pos = start + length;
        if (tags.back().code == 0)
            return tags;
    }
}

Movie readMovie(const Bytes& file)
{
    if (file.size() < 8)
        throw std::runtime_error("too short");
    Movie m {};
    m.signature.assign(file.begin(), file.begin() + 3);
    m.version = file[3];
    m.fileLength = static_cast<std::uint32_t>(file[4] | (file[5] << 8) | (file[6] << 16) | (file[7] << 24));
    Bytes body(file.begin() + 8, file.end());
    if (m.signature == "CWS") {
        Bytes out(m.fileLength > 8 ? m.fileLength - 8 : 0);
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, body.data(), static_cast<uLong>(body.size())) != Z_OK)
            throw std::runtime_error("bad zlib data");
        out.resize(size);
        body = out;
    } else if (m.signature != "FWS") {
        throw std::runtime_error("not a SWF");
    }
    m.uncompressedLength = body.size() + 8;
    BitReader r(body);
    m.stage = readRect(r);
    m.frameRate = r.u16() / 256.0;
    m.frameCount = static_cast<int>(r.u16());
    m.tags = readTags(body, r.pos());
    return m;
}

std::vector<Action> readActions(const Bytes& code)
{
    std::vector<Action> out;
    std::size_t pos = 0;
    while (pos < code.size()) {
        Action a {pos, code[pos], {}};
        ++pos;
        if (a.code >= 0x80) {
            if (pos + 2 > code.size())
                throw std::runtime_error("action length past the end");
            const std::size_t length = code[pos] | (code[pos + 1] << 8);
            pos += 2;
            if (pos + length > code.size())
                throw std::runtime_error("action data past the end");
            a.data.assign(code.begin() + static_cast<long>(pos), code.begin() + static_cast<long>(pos + length));
            pos += length;
        }
        out.push_back(a);
    }
    return out;
}

std::vector<std::string> pushedStrings(const std::vector<Action>& actions)
{
    std::vector<std::string> out;
    for (const Action& a : actions) {
        if (a.code == 0x83) { // GetURL: two strings
            BitReader r(a.data);
            out.push_back(r.string());
            out.push_back(r.string());
        }
        if (a.code != 0x96)
            continue;
        BitReader r(a.data);
        while (r.pos() < a.data.size()) {
            switch (r.u8()) {
            case 0:
                out.push_back(r.string());
                break;
            case 1:
                r.u32();
                break;
            case 2:
            case 3:
                break;
            case 4:
            case 5:
            case 8:
                r.u8();
                break;
            case 6:
                r.u32();
                r.u32();
                break;
            case 7:
                r.u32();
                break;
            case 9:
                r.u16();
                break;
            default:
                throw std::runtime_error("unknown push type");
            }
        }
    }
    return out;
}

std::vector<ShapePath> readShapePaths(const Bytes& body, int* fillCount)
{
    BitReader r(body);
    r.u16(); // id
    readRect(r);
    const int fills = static_cast<int>(r.u8());
    for (int i = 0; i < fills; ++i) {
        if (r.u8() != 0)
            throw std::runtime_error("only solid fills expected");
        r.u8();
        r.u8();
        r.u8();
    }
    if (fillCount)
        *fillCount = fills;
    const int lines = static_cast<int>(r.u8());
    for (int i = 0; i < lines; ++i) {
        r.u16();
        r.u8();
        r.u8();
        r.u8();
    }
    const int fillBits = static_cast<int>(r.ub(4));
    const int lineBits = static_cast<int>(r.ub(4));

    std::vector<ShapePath> paths;
    std::int32_t x = 0, y = 0;
    std::uint32_t fill0 = 0, fill1 = 0;
    while (true) {
        if (r.ub(1) == 0) { // style change or end
            const std::uint32_t flags = r.ub(5);
            if (flags == 0)
                break;
            if (flags & 0x10)
                throw std::runtime_error("new styles not expected");
            if (flags & 0x01) {
                const int bits = static_cast<int>(r.ub(5));
                x = r.sb(bits);
                y = r.sb(bits);
            }
            if (flags & 0x02)
                fill0 = r.ub(fillBits);
            if (flags & 0x04)
                fill1 = r.ub(fillBits);
            if (flags & 0x08)
                r.ub(lineBits);
            paths.push_back({x, y, x, y, fill0, fill1, 0, Rect {x, x, y, y}});
            continue;
        }
        if (paths.empty())
            throw std::runtime_error("edge before any move");
        const bool straight = r.ub(1) == 1;
        const int bits = static_cast<int>(r.ub(4)) + 2;
        if (straight) {
            if (r.ub(1) == 1) {
                x += r.sb(bits);
                y += r.sb(bits);
            } else if (r.ub(1) == 1) {
                y += r.sb(bits);
            } else {
                x += r.sb(bits);
            }
        } else {
            x += r.sb(bits);
            y += r.sb(bits);
            x += r.sb(bits);
            y += r.sb(bits);
        }
        ShapePath& p = paths.back();
        p.endX = x;
        p.endY = y;
        ++p.edges;
        p.anchorBounds = Rect {std::min(p.anchorBounds.xMin, x), std::max(p.anchorBounds.xMax, x),
            std::min(p.anchorBounds.yMin, y), std::max(p.anchorBounds.yMax, y)};
    }
    return paths;
}

} // namespace swfread
