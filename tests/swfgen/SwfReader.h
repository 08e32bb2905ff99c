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
    std::int32_t s16();
    std::int32_t s32();
    float f32();
    double fixed16() { return s32() / 65536.0; }
    double fixed8() { return s16() / 256.0; }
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

struct Color {
    std::uint32_t r, g, b, a;
    bool operator==(const Color&) const = default;
};
Color readRGBA(BitReader& r);

struct Matrix {
    double scaleX, scaleY, rotateSkew0, rotateSkew1;
    std::int32_t translateX, translateY;
    bool hasScale, hasRotate;
    // Where the matrix takes the point (x, y).
    double mapX(double x, double y) const { return scaleX * x + rotateSkew1 * y + translateX; }
    double mapY(double x, double y) const { return rotateSkew0 * x + scaleY * y + translateY; }
};
Matrix readMatrix(BitReader& r);

struct GradientStop {
    std::uint32_t ratio;
    Color color;
};
struct FillStyle {
    std::uint32_t type; // 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal
    Color color; // solid; opaque when the shape's colours are RGB
    Matrix matrix; // gradients
    std::uint32_t spread, interpolation;
    std::vector<GradientStop> stops;
    double focalPoint;
};

struct ShapePath {
    std::int32_t startX, startY;
    std::int32_t endX, endY; // the pen after the path's last edge
    std::uint32_t fill0, fill1;
    int edges;
    Rect anchorBounds; // of the start and every edge's end point
};
// A DefineShape (version 1) or DefineShape4 (version 4) body without line styles.
struct Shape {
    std::uint32_t id;
    Rect bounds;
    Rect edgeBounds; // version 4; else the bounds
    std::uint32_t flags; // version 4: bit 2 the non-zero winding rule
    std::vector<FillStyle> fills;
    std::vector<ShapePath> paths;
    std::size_t end; // the offset after the records, to match the body's size
};
Shape readShape(const Bytes& body, int version);
// Paths of a DefineShape (1) body of solid fills.
std::vector<ShapePath> readShapePaths(const Bytes& body, int* fillCount);

// One filter record, read by its type's layout. Colours, 16.16 values and the strength in the
// order the record holds them.
struct Filter {
    std::uint32_t type; // 0 drop shadow, 1 blur, 2 glow, 3 bevel, 6 colour matrix
    std::vector<Color> colors;
    std::vector<double> fixed; // blur x, blur y, then angle and distance where the type has them
    double strength; // 0 for blur and colour matrix
    std::uint32_t flags; // the last byte; 0 for colour matrix
    std::vector<float> matrix; // colour matrix: 20 numbers
};

struct PlaceObject3 {
    std::uint32_t flags; // the two flag bytes, the first one low
    std::uint32_t depth, characterId;
    Matrix matrix;
    std::string name;
    std::vector<Filter> filters;
    std::uint32_t blendMode; // 0 when not written
    bool hasCacheAsBitmap;
    std::uint32_t cacheAsBitmap;
    std::size_t end;
};
// A PlaceObject3 that places a new character (no class name, colour transform, ratio, clip
// depth, visibility, background or clip actions expected).
PlaceObject3 readPlaceObject3(const Bytes& body);

} // namespace swfread
