/*
 * Checks the output of the swfgen writers from signed bit fields and rectangles, through tags,
 * bytecode and shapes, up to a whole movie. Most tests build something with the generator, take
 * its bytes and decode them with the swfread reader, so both sides have to agree on the layout;
 * push operands are also compared with literal bytes. Labels in the bytecode are turned into
 * branch offsets when bytes() is called, so they have to be bound by then. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "swfgen/Actions.h"
#include "swfgen/ByteWriter.h"
#include "swfgen/Movie.h"
#include "swfgen/Shape.h"
#include "swfgen/Tags.h"
#include "tests/swfgen/SwfReader.h"

namespace {

using namespace swfgen;

TEST(SwfBits, SignedFieldWidths)
{
    struct Case {
        std::int32_t value;
        int bits;
    };
    // A signed field needs one bit beyond the magnitude: 2 is 010 and takes three, while -2 is 10
    // and takes two. The same asymmetry puts -32768 in 16 bits and 32768 in 17. Zero still takes
    // one bit.
    for (const Case c : {Case {0, 1}, {1, 2}, {-1, 1}, {-2, 2}, {2, 3}, {20480, 16}, {-20480, 16}, {32767, 16},
             {-32768, 16}, {32768, 17}}) {
        EXPECT_EQ(signedBits({c.value}), c.bits) << c.value;
    }
    // The widest value decides for the whole group: 3 needs three bits and 7 needs four, but -100
    // needs eight.
    EXPECT_EQ(signedBits({3, -100, 7}), 8);
}

TEST(SwfBits, RectanglesReadBackWithTheirSignedCorners)
{
    // The corners are given as xMin, xMax, yMin, yMax. The last rectangle has yMin above yMax and
    // must come back unsorted; at 16 bits a corner it takes 5 + 64 = 69 bits, so three bits of
    // padding come before the marker byte.
    for (const Rect rect : {Rect {0, px(1024), 0, px(768)}, Rect {-px(10), px(5), -1, 0}, Rect {0, 0, 0, 0},
             Rect {-32768, 32767, 1, -1}}) {
        ByteWriter w;
        writeRect(w, rect);
        w.u8(0xAB); // must land on the byte after the record
        swfread::BitReader r(w.bytes());
        const swfread::Rect back = swfread::readRect(r);
        EXPECT_EQ(back.xMin, rect.xMin);
        EXPECT_EQ(back.xMax, rect.xMax);
        EXPECT_EQ(back.yMin, rect.yMin);
        EXPECT_EQ(back.yMax, rect.yMax);
        EXPECT_EQ(r.u8(), 0xABU);
    }
}

TEST(SwfTags, ShortHeaderUpTo62BytesLongHeaderFrom63)
{
    // The short header has six bits for the length, and the value 63 is reserved to say that a
    // 32-bit length follows. A body of exactly 63 bytes therefore needs the long form, and 70000
    // does not fit in 16 bits.
    for (const std::size_t length : {0UL, 1UL, 62UL, 63UL, 64UL, 70000UL}) {
        ByteWriter w;
        writeTag(w, Tag {TagCode::DoAction, Bytes(length, 7)});
        // The reader stops only at an End tag and would otherwise run off the data and throw.
        writeTag(w, endTag());
        const auto tags = swfread::readTags(w.bytes(), 0);
        ASSERT_EQ(tags.size(), 2U);
        EXPECT_EQ(tags[0].code, 12);
        EXPECT_EQ(tags[0].body.size(), length);
        EXPECT_EQ(tags[0].longHeader, length >= 63) << length;
    }
}

TEST(SwfActions, PushValuesEncodeByType)
{
    struct Case {
        PushValue value;
        Bytes expected; // push data after the action header
    };
    const Case cases[] = {
        {PushValue("ab"), {0, 'a', 'b', 0}},
        {PushValue(-2), {7, 0xFE, 0xFF, 0xFF, 0xFF}},
        {PushValue(Boolean {true}), {5, 1}},
        {PushValue(Null {}), {2}},
        {PushValue(Undefined {}), {3}},
        {PushValue(Register {3}), {4, 3}},
        // 1.0 is 0x3FF0000000000000: the high word first, each word little-endian.
        {PushValue(1.0), {6, 0x00, 0x00, 0xF0, 0x3F, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Actions a;
        a.push({c.value});
        const Bytes code = a.bytes();
        ASSERT_GE(code.size(), 3U);
        EXPECT_EQ(code[0], 0x96);
        // The 16-bit length counts the push data alone, without the three header bytes.
        EXPECT_EQ(code[1] | (code[2] << 8), static_cast<int>(c.expected.size()));
        // The comparison runs to the last byte, so it also shows that bytes() adds no closing
        // action of its own.
        EXPECT_EQ(Bytes(code.begin() + 3, code.end()), c.expected);
    }
}

// Branch offsets count from the end of the branch action and must land on an action boundary.
std::size_t branchTarget(const swfread::Action& a)
{
    // The offset is signed. Without the narrowing to 16 bits, a backward branch would turn into a
    // large forward one.
    const auto offset = static_cast<std::int16_t>(a.data[0] | (a.data[1] << 8));
    // Five bytes make up a branch: the code, the 16-bit length and the 16-bit offset. A negative
    // offset wraps around when converted to size_t, and the unsigned addition wraps it back to the
    // right position.
    return a.offset + 5 + static_cast<std::size_t>(offset);
}

TEST(SwfActions, ForwardAndBackwardBranchesLandOnTheirLabels)
{
    Actions a;
    const auto top = a.newLabel();
    const auto done = a.newLabel();
    a.bind(top);
    a.push({"x"}).op(Op::GetVariable); // offset 0
    a.ifTrue(done);
    a.op(Op::Stop);
    a.jump(top);
    a.bind(done);
    a.op(Op::Pop);
    // The push takes six bytes, GetVariable sits at 6, the if at 7, Stop at 12, the jump at 13 and
    // Pop at 18. The if therefore stores 18 - 12 = 6 and the jump stores 0 - 18 = -18.
    const auto actions = swfread::readActions(a.bytes());
    ASSERT_EQ(actions.size(), 6U);
    EXPECT_EQ(branchTarget(actions[2]), actions[5].offset); // if → pop
    EXPECT_EQ(branchTarget(actions[4]), 0U); // jump → the first push
}

TEST(SwfActions, BranchToAnUnboundLabelIsRefused)
{
    Actions a;
    // The jump itself is accepted, since a label may be bound later; the error can only surface
    // when the bytes are asked for.
    a.jump(a.newLabel());
    EXPECT_THROW(a.bytes(), std::logic_error);
}

TEST(SwfActions, FunctionBodyFollowsItsHeaderWithItsOwnLabels)
{
    Actions body;
    const auto end = body.newLabel();
    body.push({Boolean {true}}).ifTrue(end).op(Op::Stop).bind(end).op(Op::Return);
    Actions a;
    a.defineFunction2("f", {"n", "v"}, body).op(Op::Pop);
    const Bytes code = a.bytes();
    const auto actions = swfread::readActions(code);
    ASSERT_EQ(actions.front().code, 0x8E);
    swfread::BitReader r(actions.front().data);
    EXPECT_EQ(r.string(), "f");
    EXPECT_EQ(r.u16(), 2U);
    // The register count and the flags are passed over here; the register test below checks them.
    // The 0 in front of each name means that the parameter arrives as a named variable, not in a
    // register.
    r.u8();
    r.u16();
    EXPECT_EQ(r.u8(), 0U);
    EXPECT_EQ(r.string(), "n");
    EXPECT_EQ(r.u8(), 0U);
    EXPECT_EQ(r.string(), "v");
    const std::size_t bodySize = r.u16();
    EXPECT_EQ(bodySize, body.bytes().size());
    // The action's own length covers only the header up to and including the body size. The body
    // starts after that data, past the three bytes of code and length.
    const std::size_t bodyStart = 3 + actions.front().data.size();
    // The body's branch counts from inside the body, which is unchanged by its placement.
    EXPECT_EQ(Bytes(code.begin() + static_cast<long>(bodyStart),
                  code.begin() + static_cast<long>(bodyStart + bodySize)),
        body.bytes());
    EXPECT_EQ(code[bodyStart + bodySize], static_cast<std::uint8_t>(Op::Pop));
}

TEST(SwfActions, FunctionParametersInRegistersAreNumberedFromOne)
{
    Actions body;
    body.push({Register {2}}).op(Op::Return);
    Actions a;
    a.defineFunction2InRegisters("", {"name", "value"}, body);
    const auto actions = swfread::readActions(a.bytes());
    ASSERT_EQ(actions.front().code, 0x8E);
    swfread::BitReader r(actions.front().data);
    EXPECT_EQ(r.string(), "");
    EXPECT_EQ(r.u16(), 2U);
    EXPECT_EQ(r.u8(), 3U) << "register 0 and one per parameter";
    // 0x2A is 0x02 + 0x08 + 0x20, the three suppress bits. No preload bit is set; a preloaded
    // variable would take register 1 and collide with the first parameter.
    EXPECT_EQ(r.u16(), 0x2AU) << "this, arguments and super suppressed";
    EXPECT_EQ(r.u8(), 1U);
    EXPECT_EQ(r.string(), "name");
    EXPECT_EQ(r.u8(), 2U);
    EXPECT_EQ(r.string(), "value");
    EXPECT_EQ(r.u16(), body.bytes().size());
}

TEST(SwfActions, FirstKindFunctionNamesItsParametersAndAppendedCodeKeepsItsBranches)
{
    Actions inner;
    const auto end = inner.newLabel();
    inner.push({Boolean {true}}).ifTrue(end).op(Op::Stop).bind(end).op(Op::Return);
    Actions body;
    // The push moves the appended code six bytes along. Its branch survives because the offset is
    // relative to the branch itself.
    body.push({"x"}).append(inner);
    Actions a;
    a.defineFunction("", {"ei", "name"}, body).op(Op::Pop);
    const Bytes code = a.bytes();
    const auto actions = swfread::readActions(code);
    // The older function action has neither register count nor flags, so its parameter names
    // follow the count directly.
    ASSERT_EQ(actions.front().code, 0x9B);
    swfread::BitReader r(actions.front().data);
    EXPECT_EQ(r.string(), "");
    EXPECT_EQ(r.u16(), 2U);
    EXPECT_EQ(r.string(), "ei");
    EXPECT_EQ(r.string(), "name");
    const std::size_t bodySize = r.u16();
    ASSERT_EQ(bodySize, body.bytes().size());
    const Bytes innerBytes = inner.bytes();
    const std::size_t bodyStart = 3 + actions.front().data.size();
    // The appended code sits unchanged at the end of the body: its branch still lands on its Return.
    EXPECT_EQ(Bytes(code.begin() + static_cast<long>(bodyStart + bodySize - innerBytes.size()),
                  code.begin() + static_cast<long>(bodyStart + bodySize)),
        innerBytes);
    EXPECT_EQ(code[bodyStart + bodySize], static_cast<std::uint8_t>(Op::Pop));
}

TEST(SwfShapes, OutlinesCloseOnTheirOwnFillAndReachTheirExtent)
{
    struct Case {
        Rect extent;
        int edges;
    };
    // The cases stand in the order in which the shapes are added below, so index i serves for the
    // path, its extent and fill i + 1. A rounded rectangle has four sides and four corner curves;
    // an ellipse is made of eight curves.
    const Case cases[] = {
        {Rect {0, px(100), 0, px(50)}, 4}, {Rect {px(200), px(436), px(10), px(86)}, 8},
        {Rect {px(852 - 45), px(852 + 45), px(235 - 22), px(235 + 22)}, 8},
        {Rect {-3, 3, -3, 3}, 8}, // tiny: rounding must not open it
    };
    Shape shape;
    shape.rectangle(cases[0].extent, rgb(0xFF0000))
        .roundedRectangle(cases[1].extent, px(18), rgb(0x00FF00))
        .ellipse(px(852), px(235), px(45), px(22), rgb(0x0000FF))
        .ellipse(0, 0, 3, 3, rgb(0xFFFFFF));
    int fills = 0;
    const auto paths = swfread::readShapePaths(shape.defineShapeTag(1).body, &fills);
    ASSERT_EQ(paths.size(), 4U);
    EXPECT_EQ(fills, 4);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& p = paths[i];
        EXPECT_EQ(p.endX, p.startX) << i;
        EXPECT_EQ(p.endY, p.startY) << i;
        EXPECT_EQ(p.fill0, 0U) << i;
        EXPECT_EQ(p.fill1, i + 1) << i;
        EXPECT_EQ(p.edges, cases[i].edges) << i;
        // The reader widens these bounds by the end points of edges, not by the control points of
        // curves. An ellipse passes only if curves end exactly at its four extremes.
        EXPECT_EQ(p.anchorBounds.xMin, cases[i].extent.xMin) << i;
        EXPECT_EQ(p.anchorBounds.xMax, cases[i].extent.xMax) << i;
        EXPECT_EQ(p.anchorBounds.yMin, cases[i].extent.yMin) << i;
        EXPECT_EQ(p.anchorBounds.yMax, cases[i].extent.yMax) << i;
    }
}

TEST(SwfMovies, CompressedAndPlainFilesCarryTheSameMovie)
{
    Movie movie({8, 320, 240, 20, rgb(0x123456)});
    movie.add(Shape().rectangle(Rect {0, px(320), 0, px(240)}, rgb(0x2ECC40)).defineShapeTag(movie.nextId()));
    movie.add(placeObject2Tag({1, 1, {px(5), px(6)}, "picture"}));
    movie.showFrame();
    movie.showFrame();
    const auto plain = swfread::readMovie(movie.bytes(Compression::None));
    const auto packed = swfread::readMovie(movie.bytes(Compression::Zlib));
    EXPECT_EQ(plain.signature, "FWS");
    EXPECT_EQ(packed.signature, "CWS");
    for (const auto* m : {&plain, &packed}) {
        EXPECT_EQ(m->version, 8);
        // The length in the header is that of the uncompressed file, eight header bytes included,
        // so it is the same in the packed file.
        EXPECT_EQ(m->fileLength, m->uncompressedLength);
        EXPECT_EQ(m->stage.xMax, px(320));
        EXPECT_EQ(m->stage.yMax, px(240));
        EXPECT_DOUBLE_EQ(m->frameRate, 20.0);
        EXPECT_EQ(m->frameCount, 2);
        ASSERT_GE(m->tags.size(), 2U);
        EXPECT_EQ(m->tags[0].code, 69); // FileAttributes first
        EXPECT_EQ(m->tags[1].code, 9);
        EXPECT_EQ(m->tags.back().code, 0);
    }
    ASSERT_EQ(plain.tags.size(), packed.tags.size());
    // Apart from the signature, compression may change only how the bytes are stored, so the tags
    // must match one for one.
    for (std::size_t i = 0; i < plain.tags.size(); ++i)
        EXPECT_EQ(plain.tags[i].body, packed.tags[i].body);
}

} // namespace
