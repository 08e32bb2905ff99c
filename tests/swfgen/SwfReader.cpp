/*
 * Decodes SWF data into plain structures that the tests can compare with what they asked the
 * generator to write. BitReader is the cursor that most of the code shares: it is passed by
 * reference from one record reader to the next, so each must leave it exactly behind its own
 * record. readMovie unpacks a file and hands the part after the header to readTags; readShape and
 * readPlaceObject3 then decode single tag bodies, while readActions splits bytecode into a list
 * that pushedStrings can search. Truncated data and records outside the expected subset throw
 * std::runtime_error.
 */
#include "tests/swfgen/SwfReader.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include <zlib.h>

namespace swfread {

// Takes the bits from the most significant end of each byte, as SWF packs them: ub(3) on 0xA0
// (1010 0000) gives 5 and leaves the cursor at the fourth bit. A width of 0 returns 0 and moves
// nothing.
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
    // A zero-width field holds no sign bit, and the shift below would have a negative count.
    if (bits == 0)
        return 0;
    const std::uint32_t v = ub(bits);
    const std::uint32_t sign = 1U << (bits - 1);
    // Extends the sign without a branch. With three bits, 110 is 6: 6 ^ 4 = 2 and 2 - 4 = -2,
    // while 011 is 3: 3 ^ 4 = 7 and 7 - 4 = 3.
    return static_cast<std::int32_t>((v ^ sign) - sign);
}

std::uint32_t BitReader::u8()
{
    // Byte fields start on a byte boundary, so the unread rest of a partly used byte is dropped
    // first.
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
    // The low byte is read in a statement of its own, because the operands of | may be evaluated
    // in either order. The same holds for the two halves in u32().
    const std::uint32_t lo = u8();
    return lo | (u8() << 8);
}

std::uint32_t BitReader::u32()
{
    const std::uint32_t lo = u16();
    return lo | (u16() << 16);
}

// The detour through 16 bits restores the sign: 0xFFFE becomes -2, not 65534.
std::int32_t BitReader::s16() { return static_cast<std::int16_t>(u16()); }

std::int32_t BitReader::s32() { return static_cast<std::int32_t>(u32()); }

float BitReader::f32() { return std::bit_cast<float>(u32()); }

std::string BitReader::string()
{
    std::string s;
    // The terminating zero is consumed but not stored, so the cursor ends up on the next field. A
    // string without one runs into the exception in u8().
    for (std::uint32_t c = u8(); c != 0; c = u8())
        s.push_back(static_cast<char>(c));
    return s;
}

Rect readRect(BitReader& r)
{
    // One five-bit width serves all four corners. The final align() matters to callers that go on
    // with another bit-packed record, which would otherwise start inside the padding.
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
        // The upper ten bits are the tag code and the lower six the length: 0x0302 is code 12 with
        // two bytes of body. The length 0x3F means that the real one follows in 32 bits.
        std::uint32_t length = header & 0x3F;
        const bool longHeader = length == 0x3F;
        if (longHeader)
            length = r.u32();
        const std::size_t start = r.pos();
        // Checked before the iterators are formed, as they must not point beyond the data.
        if (start + length > data.size())
            throw std::runtime_error("tag runs past the end");
        const auto first = data.begin() + static_cast<long>(start);
        tags.push_back(
            Tag {static_cast<std::uint16_t>(header >> 6), Bytes(first, first + static_cast<long>(length)), longHeader});
        pos = start + length;
        // The End tag is part of the result, and whatever follows it is not looked at. If it is
        // missing, the next header read throws.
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
        // The first eight bytes are never compressed, and the header's length counts them, so the
        // unpacked body should be eight bytes shorter. If the header states too little, uncompress
        // finds no room and reports an error.
        Bytes out(m.fileLength > 8 ? m.fileLength - 8 : 0);
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, body.data(), static_cast<uLong>(body.size())) != Z_OK)
            throw std::runtime_error("bad zlib data");
        // uncompress has put the real size into this variable. Trimming to it makes
        // uncompressedLength a measured value that can be held against the header's length.
        out.resize(size);
        body = out;
    } else if (m.signature != "FWS") {
        throw std::runtime_error("not a SWF");
    }
    m.uncompressedLength = body.size() + 8;
    BitReader r(body);
    m.stage = readRect(r);
    // The rate is 8.8 fixed point: 5120 / 256 is 20 frames a second.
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
        // Codes from 0x80 on carry a 16-bit length and data; those below are a single byte. A
        // function action's length covers its header only, so the actions of its body appear in
        // the same flat list right after it. A zero byte does not end the loop but becomes an
        // action of its own.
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
        // One push can hold several values of different types. Nothing states their sizes, so each
        // type has to be skipped by exactly its own width or the next type byte would be misread.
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
            // Types 8 and 9 are indices into the constant pool. They are skipped, not looked up,
            // so pooled strings do not appear in the result.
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

Color readRGBA(BitReader& r)
{
    Color c {};
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    c.a = r.u8();
    return c;
}

Matrix readMatrix(BitReader& r)
{
    // Starts from the identity, since a scale or skew pair that is left out means 1 or 0.
    Matrix m {1, 1, 0, 0, 0, 0, false, false};
    m.hasScale = r.ub(1) == 1;
    if (m.hasScale) {
        const int bits = static_cast<int>(r.ub(5));
        m.scaleX = r.sb(bits) / 65536.0;
        m.scaleY = r.sb(bits) / 65536.0;
    }
    m.hasRotate = r.ub(1) == 1;
    if (m.hasRotate) {
        const int bits = static_cast<int>(r.ub(5));
        m.rotateSkew0 = r.sb(bits) / 65536.0;
        m.rotateSkew1 = r.sb(bits) / 65536.0;
    }
    // The translation has no presence bit and is in whole twips. Its width may be 0, in which case
    // sb() returns 0 for both.
    const int bits = static_cast<int>(r.ub(5));
    m.translateX = r.sb(bits);
    m.translateY = r.sb(bits);
    r.align();
    return m;
}

namespace {

FillStyle readFillStyle(BitReader& r, int version)
{
    FillStyle f {};
    f.type = r.u8();
    if (f.type == 0x00) {
        if (version >= 3) {
            f.color = readRGBA(r);
        } else {
            // A braced list is evaluated from left to right, so the three reads happen in the
            // order of the bytes. Function arguments would give no such guarantee.
            f.color = Color {r.u8(), r.u8(), r.u8(), 255};
        }
        return f;
    }
    if (f.type != 0x10 && f.type != 0x12 && f.type != 0x13)
        throw std::runtime_error("only solid and gradient fills expected");
    f.matrix = readMatrix(r);
    // For example, 0x43 is spread 1, interpolation 0 and three stops.
    const std::uint32_t flags = r.u8();
    f.spread = flags >> 6;
    f.interpolation = (flags >> 4) & 3;
    const std::uint32_t count = flags & 15;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t ratio = r.u8();
        f.stops.push_back({ratio, version >= 3 ? readRGBA(r) : Color {r.u8(), r.u8(), r.u8(), 255}});
    }
    // The focal point follows the stops, and only this type has one; reading it for another would
    // eat into the next fill.
    if (f.type == 0x13)
        f.focalPoint = r.fixed8();
    return f;
}

} // namespace

Shape readShape(const Bytes& body, int version)
{
    BitReader r(body);
    Shape shape {};
    shape.id = r.u16();
    shape.bounds = readRect(r);
    shape.edgeBounds = shape.bounds;
    if (version >= 4) {
        shape.edgeBounds = readRect(r);
        shape.flags = r.u8();
    }
    std::uint32_t fills = r.u8();
    // Only from version 2 on does 0xFF announce a 16-bit count. In a version 1 shape it is simply
    // 255 fills.
    if (fills == 0xFF && version >= 2)
        fills = r.u16();
    for (std::uint32_t i = 0; i < fills; ++i)
        shape.fills.push_back(readFillStyle(r, version));
    if (r.u8() != 0)
        throw std::runtime_error("no line styles expected");
    const int fillBits = static_cast<int>(r.ub(4));
    const int lineBits = static_cast<int>(r.ub(4));

    std::vector<ShapePath>& paths = shape.paths;
    // The current point and fills live outside the loop because records are incremental: edges
    // hold distances from the last point, and a style change names only what it alters.
    std::int32_t x = 0, y = 0;
    std::uint32_t fill0 = 0, fill1 = 0;
    while (true) {
        if (r.ub(1) == 0) { // style change or end
            // Five zero bits after the type bit end the list of records.
            const std::uint32_t flags = r.ub(5);
            if (flags == 0)
                break;
            if (flags & 0x10)
                throw std::runtime_error("new styles not expected");
            if (flags & 0x01) {
                const int bits = static_cast<int>(r.ub(5));
                // A move is measured from the shape's origin, so it replaces the current point and
                // is not added to it.
                x = r.sb(bits);
                y = r.sb(bits);
            }
            if (flags & 0x02)
                fill0 = r.ub(fillBits);
            if (flags & 0x04)
                fill1 = r.ub(fillBits);
            // The line index is of no use here, but its bits have to be consumed.
            if (flags & 0x08)
                r.ub(lineBits);
            // Each style change opens a new path at the current point, even when it contains no
            // move.
            paths.push_back({x, y, x, y, fill0, fill1, 0, Rect {x, x, y, y}});
            continue;
        }
        if (paths.empty())
            throw std::runtime_error("edge before any move");
        const bool straight = r.ub(1) == 1;
        // The width is stored less two, so four bits cover widths from 2 to 17.
        const int bits = static_cast<int>(r.ub(4)) + 2;
        if (straight) {
            // A set bit means both distances are present. Otherwise one more bit tells a vertical
            // line (1) from a horizontal one (0), and only that distance is stored.
            if (r.ub(1) == 1) {
                x += r.sb(bits);
                y += r.sb(bits);
            } else if (r.ub(1) == 1) {
                y += r.sb(bits);
            } else {
                x += r.sb(bits);
            }
        } else {
            // A curve gives the control point relative to the current point and then the end point
            // relative to the control point. Only the end point is left in x and y, so the control
            // point never enters anchorBounds.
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
    r.align();
    shape.end = r.pos();
    return shape;
}

std::vector<ShapePath> readShapePaths(const Bytes& body, int* fillCount)
{
    const Shape shape = readShape(body, 1);
    if (fillCount)
        *fillCount = static_cast<int>(shape.fills.size());
    return shape.paths;
}

namespace {

Filter readFilter(BitReader& r)
{
    Filter f {};
    f.type = r.u8();
    switch (f.type) {
    case 0: // drop shadow
        f.colors = {readRGBA(r)};
        // As with the colours, the braces fix the order of the four reads.
        f.fixed = {r.fixed16(), r.fixed16(), r.fixed16(), r.fixed16()};
        f.strength = r.fixed8();
        f.flags = r.u8();
        break;
    case 1: // blur
        f.fixed = {r.fixed16(), r.fixed16()};
        f.flags = r.u8();
        break;
    case 2: // glow
        f.colors = {readRGBA(r)};
        f.fixed = {r.fixed16(), r.fixed16()};
        f.strength = r.fixed8();
        f.flags = r.u8();
        break;
    case 3: { // bevel: the highlight's colour first
        const Color highlight = readRGBA(r);
        f.colors = {highlight, readRGBA(r)};
        f.fixed = {r.fixed16(), r.fixed16(), r.fixed16(), r.fixed16()};
        f.strength = r.fixed8();
        f.flags = r.u8();
        break;
    }
    case 6: // colour matrix
        for (int i = 0; i < 20; ++i)
            f.matrix.push_back(r.f32());
        break;
    default:
        // A filter does not state its length, so an unknown one cannot be skipped and nothing
        // behind it could be read.
        throw std::runtime_error("unexpected filter type");
    }
    return f;
}

} // namespace

PlaceObject3 readPlaceObject3(const Bytes& body)
{
    BitReader r(body);
    PlaceObject3 p {};
    p.flags = r.u16();
    // These bits stand for a move of an existing object or for fields not decoded here. Some of
    // those fields would lie between the ones read below and shift them, so such a tag is refused
    // at once.
    constexpr std::uint32_t kUnexpected = 0x01 | 0x08 | 0x10 | 0x40 | 0x80 | 0x0800 | 0x1000 | 0x2000 | 0x4000;
    if (p.flags & kUnexpected)
        throw std::runtime_error("only new placements with a matrix, name and effects expected");
    p.depth = r.u16();
    if (p.flags & 0x02)
        p.characterId = r.u16();
    if (p.flags & 0x04)
        p.matrix = readMatrix(r);
    if (p.flags & 0x20)
        p.name = r.string();
    if (p.flags & 0x0100) {
        const std::uint32_t count = r.u8();
        for (std::uint32_t i = 0; i < count; ++i)
            p.filters.push_back(readFilter(r));
    }
    if (p.flags & 0x0200)
        p.blendMode = r.u8();
    // The flag is kept beside the value, so that a stored 0 can be told from a missing byte.
    p.hasCacheAsBitmap = (p.flags & 0x0400) != 0;
    if (p.hasCacheAsBitmap)
        p.cacheAsBitmap = r.u8();
    p.end = r.pos();
    return p;
}

} // namespace swfread
