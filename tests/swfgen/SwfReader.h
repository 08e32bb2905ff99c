#pragma once
// An independent reader of the SWF subset the demo generator writes, so that the tests check
// the generator's bytes against the file format rather than against its own code.
#include <cstdint>
#include <string>
#include <vector>

namespace swfread {

using Bytes = std::vector<std::uint8_t>;

class BitReader {
public:
    BitReader(const Bytes& data, std::size_t pos = 0) : data_(data), pos_(pos) { }
    std::uint32_t ub(int bits);
    std::int32_t sb(int bits);
    std::uint32_t u8();
    std::uint32_t u16();
    std::uint32_t u32();
    std::string string();
    void align()
    {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }
    std::size_t pos() const { return pos_; }

private:
    const Bytes& data_;
    std::size_t pos_;
    int bit_ = 0; // bits of data_[pos_] already taken
};

struct Rect {
    std::int32_t xMin, xMax, yMin, yMax;
};
Rect readRect(BitReader& r);

struct Tag {
    std::uint16_t code;
    Bytes body;
    bool longHeader;
};
// Tags up to and including End; throws std::runtime_error when a length runs past the data.
std::vector<Tag> readTags(const Bytes& data, std::size_t pos);

struct Movie {
    std::string signature;
    int version;
    std::uint32_t fileLength;
    std::size_t uncompressedLength; // header included
    Rect stage;
    double frameRate;
    int frameCount;
    std::vector<Tag> tags;
};
Movie readMovie(const Bytes& file);

struct Action {
    std::size_t offset;
    std::uint8_t code;
    Bytes data;
};
// One flat list of actions; a DefineFunction2 body follows its header as further actions.
std::vector<Action> readActions(const Bytes& code);
// Every string any ActionPush or GetURL carries.
std::vector<std::string> pushedStrings(const std::vector<Action>& actions);

struct ShapePath {
    std::int32_t startX, startY;
    std::int32_t endX, endY; // the pen after the path's last edge
    std::uint32_t fill0, fill1;
    int edges;
    Rect anchorBounds; // of the start and every edge's end point
};
// Paths of a DefineShape (1) body.
std::vector<ShapePath> readShapePaths(const Bytes& body, int* fillCount);

} // namespace swfread
