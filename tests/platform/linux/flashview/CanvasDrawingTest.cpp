// What the reader finds in a movie that the player's canvas renderer does
// not draw: one small movie per sign, movies it draws, and movies it cannot
// read. Each movie is read uncompressed (FWS), zlib-compressed (CWS) and
// LZMA-compressed (ZWS).
#include "platform/linux/flashview/CanvasDrawing.h"

#include "swfgen/Actions.h"
#include "swfgen/Movie.h"
#include "swfgen/Script.h"
#include "swfgen/Shape.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using platform::linux_flashview::whatCanvasCannotDraw;
using swfgen::Bytes;
using swfgen::ByteWriter;
using swfgen::Compression;
using swfgen::Tag;

namespace {

// Tag codes that swfgen has no name for.
constexpr std::uint16_t kDefineButton2 = 34;
constexpr std::uint16_t kDefineShape3 = 32;
constexpr std::uint16_t kDefineShape4 = 83;
constexpr std::uint16_t kDefineMorphShape = 46;
constexpr std::uint16_t kDoInitAction = 59;
constexpr std::uint16_t kDefineVideoStream = 60;
constexpr std::uint16_t kPlaceObject3 = 70;
constexpr std::uint16_t kDoAbc = 72;
constexpr std::uint16_t kDoAbcWithName = 82;
constexpr std::uint16_t kPlaceObject4 = 94;

constexpr std::uint8_t kPad = 0x00, kReflect = 0x40, kRepeat = 0x80, kLinearRGB = 0x10;
constexpr std::uint8_t kLinear = 0x10, kRadial = 0x12, kFocal = 0x13;

Tag tag(std::uint16_t code, const ByteWriter& body) { return Tag {swfgen::TagCode(code), body.bytes()}; }

// How a movie's body is stored after its header: as it is (FWS), by zlib
// (CWS) or by LZMA (ZWS).
enum class Packing { FWS, CWS, ZWS };

// An FWS movie's body compressed by LZMA as a ZWS movie holds it: the
// compressed length and the LZMA properties, then the raw stream.
Bytes lzmaPacked(const Bytes& fws)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream encoder = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&encoder, &options) != LZMA_OK)
        throw std::runtime_error("no LZMA encoder");
    Bytes alone(fws.size() + 1024);
    encoder.next_in = fws.data() + 8;
    encoder.avail_in = fws.size() - 8;
    encoder.next_out = alone.data();
    encoder.avail_out = alone.size();
    while (lzma_code(&encoder, LZMA_FINISH) == LZMA_OK) { }
    alone.resize(encoder.total_out);
    lzma_end(&encoder);
    // The .lzma format's header: five bytes of properties, then eight of length.
    const std::size_t streamLength = alone.size() - 13;
    ByteWriter w;
    w.raw("ZWS");
    w.u8(fws[3]);
    w.raw(Bytes(fws.begin() + 4, fws.begin() + 8));
    w.u32(std::uint32_t(streamLength));
    w.raw(Bytes(alone.begin(), alone.begin() + 5));
    w.raw(Bytes(alone.begin() + 13, alone.end()));
    return w.bytes();
}

Bytes movieOf(const std::vector<Tag>& tags, Packing packing = Packing::FWS, std::uint8_t version = 10)
{
    swfgen::Movie movie({.version = version});
    for (const Tag& t : tags)
        movie.add(t);
    movie.showFrame();
    if (packing == Packing::ZWS)
        return lzmaPacked(movie.bytes(Compression::None));
    return movie.bytes(packing == Packing::CWS ? Compression::Zlib : Compression::None);
}

// A MATRIX that scales by SCALE both ways.
void scaleMatrix(ByteWriter& w, double scale)
{
    auto fixed = std::int32_t(std::lround(scale * 65536));
    int bits = swfgen::signedBits({fixed});
    w.ub(1, 1);
    w.ub(std::uint32_t(bits), 5);
    w.sb(fixed, bits);
    w.sb(fixed, bits);
    w.ub(0, 1); // no rotation
    w.ub(0, 5); // no translation
    w.align();
}

// A fill style of the given type: a gradient of two stops (type 0x10,
// 0x12, 0x13) with its spread and interpolation bits, or a solid colour (0).
Bytes fillStyle(std::uint8_t type, std::uint8_t spreadAndInterpolation = kPad, int shapeVersion = 3,
    double scale = 1.0 / 16)
{
    ByteWriter w;
    w.u8(type);
    auto colour = [&](std::uint32_t hex) {
        swfgen::Color c = swfgen::rgb(hex);
        shapeVersion >= 3 ? swfgen::writeRGBA(w, c) : swfgen::writeRGB(w, c);
    };
    if (type == 0) {
        colour(0x336699);
        return w.bytes();
    }
    scaleMatrix(w, scale);
    w.u8(spreadAndInterpolation | 2u);
    w.u8(0);
    colour(0xff0000);
    w.u8(255);
    colour(0x0000ff);
    if (type == kFocal)
        w.u16(0x0080); // halfway to the edge
    return w.bytes();
}

// A LINESTYLE2 of 1 px, round joins, filled by FILL (or a colour).
Bytes lineStyle2(const std::optional<Bytes>& fill = std::nullopt)
{
    ByteWriter w;
    w.u16(20);
    w.u8(fill ? 0x08 : 0x00);
    w.u8(0);
    if (fill)
        w.raw(*fill);
    else
        swfgen::writeRGBA(w, swfgen::rgb(0));
    return w.bytes();
}

// A shape of one square (two with new styles), by parts.
class ShapeParts {
public:
    ShapeParts& version(int v)
    {
        m_version = v;
        return *this;
    }
    ShapeParts& fills(std::vector<Bytes> f)
    {
        m_fills = std::move(f);
        return *this;
    }
    ShapeParts& lines(std::vector<Bytes> l)
    {
        m_lines = std::move(l);
        return *this;
    }
    ShapeParts& shape4Flags(std::uint8_t f)
    {
        m_shape4Flags = f;
        return *this;
    }
    // The fills of a second style change that brings new styles.
    ShapeParts& newFills(std::vector<Bytes> f)
    {
        m_newFills = std::move(f);
        return *this;
    }
    Tag tag() const;

private:
    void squareRecords(ByteWriter& w) const;

    int m_version = 3;
    std::vector<Bytes> m_fills = {fillStyle(0)};
    std::vector<Bytes> m_lines;
    std::uint8_t m_shape4Flags = 0;
    std::vector<Bytes> m_newFills;
};

void styleArrays(ByteWriter& w, const std::vector<Bytes>& fills, const std::vector<Bytes>& lines)
{
    w.u8(std::uint32_t(fills.size()));
    for (const Bytes& f : fills)
        w.raw(f);
    w.u8(std::uint32_t(lines.size()));
    for (const Bytes& l : lines)
        w.raw(l);
    w.u8(0x22); // two bits each for fill and line style indices
}

// A 100 px square at the origin, filled by the first fill style; with new
// styles, a second square filled by the first of those.
void ShapeParts::squareRecords(ByteWriter& w) const
{
    auto square = [&](std::uint32_t styleFlags, const std::function<void()>& newStyles) {
        w.ub(0, 1); // a style change
        w.ub(styleFlags | 0x05, 5); // fill style 1, move to
        w.ub(12, 5);
        w.sb(0, 12);
        w.sb(0, 12);
        w.ub(1, 2);
        if (newStyles)
            newStyles();
        for (auto [vertical, delta] : {std::pair {false, 2000}, {true, 2000}, {false, -2000}, {true, -2000}}) {
            w.ub(1, 1); // an edge
            w.ub(1, 1); // straight
            w.ub(13 - 2, 4);
            w.ub(0, 1); // along an axis
            w.ub(vertical ? 1 : 0, 1);
            w.sb(delta, 13);
        }
    };
    square(0, {});
    if (!m_newFills.empty())
        square(0x10, [&] {
            w.align();
            styleArrays(w, m_newFills, {});
        });
    w.ub(0, 6); // the end
    w.align();
}

Tag ShapeParts::tag() const
{
    constexpr std::uint16_t kCodes[] = {2, 22, kDefineShape3, kDefineShape4};
    ByteWriter w;
    w.u16(1);
    swfgen::Rect bounds {0, 2000, 0, 2000};
    swfgen::writeRect(w, bounds);
    if (m_version >= 4) {
        swfgen::writeRect(w, bounds);
        w.u8(m_shape4Flags);
    }
    styleArrays(w, m_fills, m_lines);
    squareRecords(w);
    return ::tag(kCodes[m_version - 1], w);
}

// A DefineMorphShape whose one fill is a gradient (two matrices, two stops
// at each end) or a solid colour.
Tag morphShapeTag(std::uint8_t type, std::uint8_t spreadAndInterpolation)
{
    ByteWriter w;
    w.u16(1);
    swfgen::writeRect(w, {0, 2000, 0, 2000});
    swfgen::writeRect(w, {0, 4000, 0, 4000});
    w.u32(0); // the end edges' offset, which the player does not use
    w.u8(1);
    w.u8(type);
    if (type == 0) {
        swfgen::writeRGBA(w, swfgen::rgb(0x112233));
        swfgen::writeRGBA(w, swfgen::rgb(0x445566));
    } else {
        scaleMatrix(w, 1.0 / 16);
        scaleMatrix(w, 1.0 / 8);
        w.u8(spreadAndInterpolation | 2u);
        for (std::uint32_t ratio : {0u, 255u}) {
            w.u8(ratio);
            swfgen::writeRGBA(w, swfgen::rgb(0xff0000));
            w.u8(ratio);
            swfgen::writeRGBA(w, swfgen::rgb(0x00ff00));
        }
    }
    w.u8(0); // no line styles
    w.u8(0x20); // two fill bits, no line bits
    w.ub(0, 1);
    w.ub(0x05, 5);
    w.ub(2, 5);
    w.sb(0, 2);
    w.sb(0, 2);
    w.ub(1, 2);
    w.ub(0, 6);
    w.align();
    w.u8(0); // the end's bits
    w.ub(0, 6);
    w.align();
    return tag(kDefineMorphShape, w);
}

// A placement of character 1 at depth 1 by PlaceObject3 (or 4), with a
// filter list of the given filter ids, a blend mode, the cache flag.
class Placement3 {
public:
    Placement3& withFilters(std::vector<std::uint8_t> ids)
    {
        m_filters = std::move(ids);
        return *this;
    }
    Placement3& withBlendMode(std::uint8_t mode)
    {
        m_blendMode = mode;
        return *this;
    }
    Placement3& cachedAsBitmap()
    {
        m_cached = true;
        return *this;
    }
    Placement3& inPlaceObject4()
    {
        m_code = kPlaceObject4;
        return *this;
    }
    Tag tag() const;

private:
    std::optional<std::vector<std::uint8_t>> m_filters;
    std::optional<std::uint8_t> m_blendMode;
    bool m_cached = false;
    std::uint16_t m_code = kPlaceObject3;
};

Tag Placement3::tag() const
{
    ByteWriter w;
    std::uint32_t flags = 0x02 | 0x04 | 0x20; // character, matrix, name
    if (m_filters)
        flags |= 0x100;
    if (m_blendMode)
        flags |= 0x200;
    if (m_cached)
        flags |= 0x400;
    w.u16(flags);
    w.u16(1);
    w.u16(1);
    swfgen::writeMatrix(w, swfgen::Translation {200, 200});
    w.string("clip");
    if (m_filters) {
        w.u8(std::uint32_t(m_filters->size()));
        for (std::uint8_t id : *m_filters) {
            w.u8(id);
            w.raw(Bytes(23, 0)); // a drop shadow's or a glow's fields, near enough for the reader
        }
    }
    if (m_blendMode)
        w.u8(*m_blendMode);
    if (m_cached)
        w.u8(1);
    return ::tag(m_code, w);
}

// AVM1 actions that push NAMES, as a script uses them.
Bytes pushing(std::initializer_list<swfgen::PushValue> names)
{
    swfgen::Actions a;
    a.push(names);
    a.op(swfgen::Op::Pop);
    return a.bytes();
}

// A constant pool of NAMES.
Bytes constantPool(const std::vector<std::string>& names)
{
    ByteWriter payload;
    payload.u16(std::uint32_t(names.size()));
    for (const std::string& n : names)
        payload.string(n);
    ByteWriter w;
    w.u8(0x88);
    w.u16(std::uint32_t(payload.size()));
    w.raw(payload.bytes());
    return w.bytes();
}

Tag doAction(const Bytes& actions) { return swfgen::doActionTag(actions); }

// DefineVideoStream: id, frames, 320x240, no deblocking or smoothing, CODEC.
Tag videoStreamTag(std::uint8_t codec)
{
    ByteWriter w;
    for (std::uint32_t field : {1, 10, 320, 240})
        w.u16(field);
    w.u8(0);
    w.u8(codec);
    return tag(kDefineVideoStream, w);
}

// An ABC file whose string pool holds NAMES (and integer, unsigned and
// double pools ahead of it), the rest of the file left out.
Bytes abcFile(const std::vector<std::string>& names)
{
    ByteWriter w;
    w.u16(16);
    w.u16(46);
    w.u8(3); // two integers, one of two bytes
    w.u8(0x05);
    w.raw(Bytes {0x80, 0x01});
    w.u8(2); // one unsigned
    w.u8(0x7f);
    w.u8(2); // one double
    w.f64(1.5);
    w.u8(std::uint32_t(names.size() + 1));
    for (const std::string& n : names) {
        w.u8(std::uint32_t(n.size()));
        w.raw(n);
    }
    w.u8(1); // no namespaces; the rest of the file is not read
    return w.bytes();
}

Tag doAbcWithName(const Bytes& abc)
{
    ByteWriter w;
    w.u32(1); // lazily initialised
    w.string("frame1");
    w.raw(abc);
    return tag(kDoAbcWithName, w);
}

// A DefineButton2 of one record (with a filter or blend mode) and one
// condition action.
Tag button2Tag(std::uint8_t recordFlags, const Bytes& conditionActions)
{
    ByteWriter w;
    w.u16(2);
    w.u8(0);
    w.u16(0); // the offset to the actions, written below
    std::size_t offsetAt = w.size();
    w.u8(0x08 | recordFlags); // hit state
    w.u16(1);
    w.u16(1);
    swfgen::writeMatrix(w, swfgen::Translation {});
    w.u8(0); // a colour transform with no fields
    if (recordFlags & 0x10) {
        w.u8(1);
        w.u8(2); // a glow
        w.raw(Bytes(15, 0));
    }
    if (recordFlags & 0x20)
        w.u8(4); // screen
    w.u8(0);
    Bytes& bytes = w.bytes();
    std::size_t offset = bytes.size() - offsetAt + 2;
    bytes[offsetAt - 2] = std::uint8_t(offset);
    bytes[offsetAt - 1] = std::uint8_t(offset >> 8);
    w.u16(0); // the last condition action
    w.u16(0x08); // on release
    w.raw(conditionActions);
    w.u8(0);
    return tag(kDefineButton2, w);
}

// A PlaceObject2 with clip actions, each on enter frame or on a key press
// (whose key code precedes its actions).
struct ClipAction {
    Bytes actions;
    bool keyPress = false;
};

Tag clipActionsTag(const std::vector<ClipAction>& clipActions)
{
    ByteWriter w;
    w.u8(0x80 | 0x02);
    w.u16(1);
    w.u16(1);
    w.u16(0);
    w.u32((1u << 17) | 0x02u); // every event below
    for (const ClipAction& c : clipActions) {
        w.u32(c.keyPress ? 1u << 17 : 0x02u);
        w.u32(std::uint32_t(c.actions.size() + 1 + (c.keyPress ? 1 : 0)));
        if (c.keyPress)
            w.u8(32);
        w.raw(c.actions);
        w.u8(0);
    }
    w.u32(0);
    return tag(26, w);
}

Tag doInitAction(const Bytes& actions)
{
    ByteWriter w;
    w.u16(1);
    w.raw(actions);
    w.u8(0);
    return tag(kDoInitAction, w);
}

Tag nestedSprites(int depth, const Tag& inner)
{
    Tag t = inner;
    for (int i = 0; i < depth; ++i)
        t = swfgen::defineSpriteTag(std::uint16_t(10 + i), {t, swfgen::showFrameTag()});
    return t;
}

struct Case {
    const char* what;
    std::vector<Tag> tags;
    std::optional<std::string> finding;
};

std::vector<Case> signs()
{
    using swfgen::script::var;
    return {
        {"a drop shadow", {Placement3().withFilters({0}).tag()}, "a drop shadow"},
        {"the first of several filters", {Placement3().withFilters({6, 1}).tag()}, "a colour matrix filter"},
        {"a gradient bevel", {Placement3().withFilters({7}).tag()}, "a gradient bevel"},
        {"subtract", {Placement3().withBlendMode(9).tag()}, "the blend mode subtract"},
        {"layer", {Placement3().withBlendMode(2).tag()}, "the blend mode layer"},
        {"multiply", {Placement3().withBlendMode(3).tag()}, "the blend mode multiply"},
        {"hardlight", {Placement3().withBlendMode(14).tag()}, "the blend mode hardlight"},
        {"a blend mode past the known ones", {Placement3().withBlendMode(15).tag()}, "an unknown blend mode 15"},
        {"a blend mode in PlaceObject4", {Placement3().withBlendMode(12).inPlaceObject4().tag()},
            "the blend mode erase"},
        {"a blend mode inside a sprite", {nestedSprites(1, Placement3().withBlendMode(10).tag())},
            "the blend mode invert"},
        {"a non-zero winding fill", {ShapeParts().version(4).shape4Flags(0x04).tag()}, "a non-zero winding fill"},
        {"a linear-RGB gradient in DefineShape",
            {ShapeParts().version(1).fills({fillStyle(kLinear, kLinearRGB, 1)}).tag()}, "a linear-RGB gradient"},
        {"a linear-RGB radial gradient in DefineShape3",
            {ShapeParts().fills({fillStyle(0), fillStyle(kRadial, kLinearRGB)}).tag()}, "a linear-RGB gradient"},
        {"a linear-RGB focal gradient in DefineShape4",
            {ShapeParts().version(4).fills({fillStyle(kFocal, kLinearRGB, 4)}).tag()}, "a linear-RGB gradient"},
        {"a linear-RGB gradient among a shape's new styles",
            {ShapeParts()
                    .version(2)
                    .fills({fillStyle(0, kPad, 2)})
                    .newFills({fillStyle(kLinear, kLinearRGB, 2)})
                    .tag()},
            "a linear-RGB gradient"},
        {"a gradient line",
            {ShapeParts().version(4).lines({lineStyle2(), lineStyle2(fillStyle(kLinear, kPad, 4))}).tag()},
            "a gradient line"},
        {"a focal gradient that reflects", {ShapeParts().fills({fillStyle(kFocal, kReflect)}).tag()},
            "a focal gradient with reflect spread"},
        {"a repeating gradient of 60 copies across the shape",
            {ShapeParts().fills({fillStyle(kLinear, kRepeat, 3, 0.001)}).tag()},
            "a gradient with repeat spread past the 25 copies canvas draws"},
        {"a reflecting radial gradient of 60 copies across the shape",
            {ShapeParts().fills({fillStyle(kRadial, kReflect, 3, 0.001)}).tag()},
            "a gradient with reflect spread past the 25 copies canvas draws"},
        {"a morph shape's reflecting gradient", {morphShapeTag(kLinear, kReflect)},
            "a morph shape's gradient with reflect spread"},
        {"a morph shape's linear-RGB gradient", {morphShapeTag(kRadial, kLinearRGB)}, "a linear-RGB gradient"},
        {"a button's blend mode", {button2Tag(0x20, {})}, "the blend mode screen"},
        {"a button's filter", {button2Tag(0x10, {})}, "a glow"},
        {"a button's action naming a filter class", {button2Tag(0, pushing({"DropShadowFilter"}))},
            "script that names DropShadowFilter"},
        {"AVM1 setting filters", {doAction(pushing({"clip", "filters"}))}, "script that names filters"},
        {"AVM1 names in any letter case", {doAction(pushing({"BLENDMODE"}))}, "script that names BLENDMODE"},
        {"an AVM1 constant pool", {doAction(constantPool({"_root", "flash.filters.BlurFilter"}))},
            "script that names flash.filters.BlurFilter"},
        {"an init action", {doInitAction(pushing({1.0, "blendMode"}))}, "script that names blendMode"},
        {"a clip action", {clipActionsTag({{pushing({"beginGradientFill"})}})}, "script that names beginGradientFill"},
        {"a key press clip action", {clipActionsTag({{pushing({"lineGradientStyle"}), true}})},
            "script that names lineGradientStyle"},
        {"a clip action after one on a key press",
            {clipActionsTag({{pushing({"play"}), true}, {pushing({"stop"})}, {pushing({"BevelFilter"})}})},
            "script that names BevelFilter"},
        {"AVM2 asking for Stage3D",
            {tag(kDoAbc,
                [] {
                    ByteWriter w;
                    w.raw(abcFile({"stage", "stage3Ds", "requestContext3D"}));
                    return w;
                }())},
            "script that names stage3Ds"},
        {"drawing into a bitmap", {doAction(pushing({"bitmap", "draw"}))}, "script that names draw"},
        {"AVM2 naming a filter by its qualified name",
            {doAbcWithName(abcFile({"", "flash.display", "flash.filters:GlowFilter"}))},
            "script that names flash.filters:GlowFilter"},
        {"AVM2 applying a filter",
            {tag(kDoAbc,
                [] {
                    ByteWriter w;
                    w.raw(abcFile({"bitmap", "applyFilter"}));
                    return w;
                }())},
            "script that names applyFilter"},
        {"AVM2 copying a bitmap's pixels",
            {doAbcWithName(abcFile({"", "flash.display:BitmapData", "BitmapData", "copyPixels"}))},
            "script that names BitmapData"},
        {"AVM1 making a bitmap", {doAction(pushing({"flash", "display", "BitmapData"}))},
            "script that names BitmapData"},
        {"AVM2 drawing a path", {doAbcWithName(abcFile({"", "graphics", "drawPath", "nonZero"}))},
            "script that names drawPath"},
        {"a placement cached as a bitmap", {Placement3().cachedAsBitmap().tag()}, "an object cached as a bitmap"},
        {"a placement with no filters, a normal blend mode, cached",
            {Placement3().withFilters({}).withBlendMode(1).cachedAsBitmap().tag()}, "an object cached as a bitmap"},
        {"a VP6 video with alpha", {videoStreamTag(5)}, "a video with an alpha channel"},
        {"a video stream cut short",
            {tag(kDefineVideoStream,
                [] {
                    ByteWriter w;
                    w.u16(1);
                    return w;
                }())},
            "a video that cannot be read"},
        {"the first of two signs", {Placement3().withFilters({0}).tag(), Placement3().withBlendMode(9).tag()},
            "a drop shadow"},
    };
}

std::vector<Case> plainMovies()
{
    using namespace swfgen::script;
    swfgen::Actions script;
    trace(script, lit("a cat sat on a mat"));
    setMember(script, var("_root"), "score", lit(3));
    evaluate(script, callMethod(var("_root"), "gotoAndPlay", {lit("filter")}));
    fsCommand(script, lit("doExit"), lit(""));
    return {
        {"solid shapes",
            {swfgen::Shape()
                    .rectangle(swfgen::pixelRect(0, 0, 100, 50), swfgen::rgb(0xff0000))
                    .ellipse(4000, 4000, 400, 200, swfgen::rgb(0x00ff00))
                    .defineShapeTag(1)},
            std::nullopt},
        {"pad RGB gradients", {ShapeParts().fills({fillStyle(kLinear), fillStyle(kRadial)}).tag()}, std::nullopt},
        {"a pad focal gradient in DefineShape4 with a plain line",
            {ShapeParts().version(4).fills({fillStyle(kFocal, kPad, 4)}).lines({lineStyle2()}).tag()}, std::nullopt},
        {"a reflecting gradient within canvas's copies",
            {ShapeParts().fills({fillStyle(kLinear, kReflect, 3, 0.1)}).tag()}, std::nullopt},
        {"new styles of solid fills",
            {ShapeParts().version(2).fills({fillStyle(0, kPad, 2)}).newFills({fillStyle(0, kPad, 2)}).tag()},
            std::nullopt},
        {"a morph shape of colours", {morphShapeTag(0, 0)}, std::nullopt},
        {"a placement with no filters and a normal blend mode", {Placement3().withFilters({}).withBlendMode(1).tag()},
            std::nullopt},
        {"videos of the codecs canvas draws",
            {videoStreamTag(2), videoStreamTag(3), videoStreamTag(4), videoStreamTag(7)}, std::nullopt},
        {"ordinary AVM1 script", {doAction(script.bytes()), doAction(constantPool({"gotoAndStop", "DropShadow"}))},
            std::nullopt},
        {"a plain button", {button2Tag(0, pushing({"play"}))}, std::nullopt},
        {"an AVM2 timeline class that imports the filters package and uses none of it",
            {doAbcWithName(abcFile({"", "flash.display", "flash.filters", "flash.text", "MainTimeline"}))},
            std::nullopt},
        {"ordinary AVM2 script",
            {doAbcWithName(abcFile({"", "flash.display", "MovieClip", "addChild", "filtersEnabled", "Main"}))},
            std::nullopt},
        {"a sprite of a plain placement", {nestedSprites(2, Placement3().tag())}, std::nullopt},
    };
}

class CanvasDrawingTest : public ::testing::TestWithParam<Packing> { };

TEST_P(CanvasDrawingTest, FindsTheFirstSignOfWhatCanvasDoesNotDraw)
{
    for (const Case& c : signs())
        EXPECT_EQ(whatCanvasCannotDraw(movieOf(c.tags, GetParam())), c.finding) << c.what;
}

TEST_P(CanvasDrawingTest, FindsNothingInMoviesCanvasDraws)
{
    for (const Case& c : plainMovies())
        EXPECT_EQ(whatCanvasCannotDraw(movieOf(c.tags, GetParam())), std::nullopt) << c.what;
}

// Every movie cut short reads as one it cannot read: the reader never takes
// what is left for a whole movie, nor reads past it. (A compressed stream
// cut in its last bytes, its checksum or end marker, may have lost nothing:
// then it reads as the whole.)
TEST_P(CanvasDrawingTest, TakesEveryCutMovieForOneItCannotRead)
{
    std::vector<Case> cases = signs();
    for (const Case& c : plainMovies())
        cases.push_back(c);
    for (const Case& c : cases) {
        Bytes whole = movieOf(c.tags, GetParam());
        auto wholeFinding = whatCanvasCannotDraw(whole);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
            auto finding = whatCanvasCannotDraw(cut);
            if (GetParam() != Packing::FWS && finding == wholeFinding)
                continue;
            ASSERT_NE(finding, std::nullopt) << c.what << ", cut to " << length;
        }
    }
}

std::string packingName(const ::testing::TestParamInfo<Packing>& packing)
{
    switch (packing.param) {
    case Packing::FWS:
        return "FWS";
    case Packing::CWS:
        return "CWS";
    case Packing::ZWS:
        break;
    }
    return "ZWS";
}

INSTANTIATE_TEST_SUITE_P(Packings, CanvasDrawingTest, ::testing::Values(Packing::FWS, Packing::CWS, Packing::ZWS),
    packingName);

// Movies it cannot read: the faithful renderer is chosen, and why is said.
TEST(CanvasDrawing, SaysWhyItCannotReadAMovie)
{
    Bytes plain = movieOf({});
    auto withSignature = [&](const char* signature) {
        Bytes movie = plain;
        std::copy(signature, signature + 3, movie.begin());
        return movie;
    };
    auto withTag = [&](std::uint16_t code, const Bytes& body) {
        ByteWriter w;
        w.raw(body);
        return movieOf({tag(code, w)});
    };
    Bytes unknownFill = [] {
        ByteWriter w;
        w.u16(1);
        swfgen::writeRect(w, {0, 20, 0, 20});
        w.u8(1);
        w.u8(0x77);
        return w.bytes();
    }();
    Bytes poolPastTheFile = abcFile({"MovieClip"});
    poolPastTheFile.resize(poolPastTheFile.size() - 4);

    struct Unreadable {
        const char* what;
        Bytes movie;
        std::string finding;
    };
    const std::vector<Unreadable> cases = {
        {"nothing", {}, "not a movie"},
        {"a picture", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0}, "not a movie"},
        {"a bare signature", {'F', 'W', 'S', 10}, "a truncated movie"},
        {"a header that counts less than itself", {'F', 'W', 'S', 10, 4, 0, 0, 0}, "a truncated movie"},
        {"a header alone", {'F', 'W', 'S', 10, 8, 0, 0, 0}, "a truncated movie"},
        {"an LZMA-compressed movie of bytes that are no LZMA stream", withSignature("ZWS"),
            "an LZMA-compressed movie that does not decode"},
        {"a compressed movie of bytes that are no zlib stream", withSignature("CWS"),
            "a compressed movie that does not inflate"},
        {"a shape with a fill style of no known type", withTag(kDefineShape3, unknownFill),
            "a shape that cannot be read"},
        {"a string pool past its ABC file", withTag(kDoAbc, poolPastTheFile), "ActionScript 3 that cannot be read"},
        {"sprites nested deeper than a tool writes them", movieOf({nestedSprites(12, Placement3().tag())}),
            "sprites nested too deep to read"},
    };
    for (const Unreadable& c : cases)
        EXPECT_EQ(whatCanvasCannotDraw(c.movie), c.finding) << c.what;
}

} // namespace
