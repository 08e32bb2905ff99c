// DefineShape4: gradient fills, their matrices and modes, RGBA colours and the winding rule,
// read back by the tests' own reader.
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "swfgen/Fills.h"
#include "swfgen/Movie.h"
#include "swfgen/Shape.h"
#include "swfgen/Stage.h"
#include "tests/swfgen/SwfReader.h"

namespace {

using namespace swfgen;

constexpr double kHalfSquare = 16384; // twips from the gradient square's centre to its edge

// Writes the matrix with the generator and decodes it with the reader. The trailing 0xAB proves
// two things at once: the writer padded its bit fields to a whole byte, and the reader consumed
// exactly the record. A width that disagreed between the two sides would normally shift that byte.
swfread::Matrix matrixBack(const Matrix& m)
{
    ByteWriter w;
    writeMatrix(w, m);
    w.u8(0xAB); // must land on the byte after the record
    swfread::BitReader r(w.bytes());
    const auto back = swfread::readMatrix(r);
    EXPECT_EQ(r.u8(), 0xABU);
    return back;
}

TEST(SwfMatrices, OnlyWhatDiffersFromTheIdentityIsWritten)
{
    struct Case {
        Matrix matrix;
        bool scale, rotate;
    };
    // The values are exact in 16.16 fixed point (-0.25 is -16384/65536), so they can be compared
    // without a tolerance. In the second case only scaleX differs from 1, yet scaleY is stored
    // too, because one presence bit covers the pair; the third case does the same for the two
    // skews.
    const Case cases[] = {
        {Matrix {}, false, false},
        {Matrix {2, 1, 0, 0, 5, -5}, true, false},
        {Matrix {1, 1, -0.5, 0, 0, 0}, false, true},
        {Matrix {-0.25, 0.125, 0.75, -1.5, -px(300), px(200)}, true, true},
    };
    for (const Case& c : cases) {
        const auto back = matrixBack(c.matrix);
        EXPECT_EQ(back.hasScale, c.scale) << c.matrix.scaleX;
        EXPECT_EQ(back.hasRotate, c.rotate) << c.matrix.rotateSkew0;
        // Where a presence bit is clear, the reader fills in 1 for the scales and 0 for the skews,
        // so these comparisons also prove that a pair was left out only when it held the
        // identity's values. The translation has no presence bit and is read in each case.
        EXPECT_DOUBLE_EQ(back.scaleX, c.matrix.scaleX);
        EXPECT_DOUBLE_EQ(back.scaleY, c.matrix.scaleY);
        EXPECT_DOUBLE_EQ(back.rotateSkew0, c.matrix.rotateSkew0);
        EXPECT_DOUBLE_EQ(back.rotateSkew1, c.matrix.rotateSkew1);
        EXPECT_EQ(back.translateX, c.matrix.translateX);
        EXPECT_EQ(back.translateY, c.matrix.translateY);
    }
}

TEST(SwfMatrices, GradientBoxLaysTheGradientSquareOntoTheBox)
{
    struct Case {
        const char* what;
        Rect box;
        double angle;
        // Where the gradient's start (left middle), end (right middle) and bottom middle land.
        double startX, startY, endX, endY, bottomX, bottomY;
    };
    // The first box covers x 100 to 300 and y 50 to 150, so its centre is (200, 100) and the level
    // gradient runs from (100, 100) to (300, 100). In the quarter turn the bottom middle swings to
    // the left edge, (0, 40), which a mirrored matrix would put on the right edge instead.
    const Case cases[] = {
        {"level", pixelRect(100, 50, 200, 100), 0, px(100), px(100), px(300), px(100), px(200), px(150)},
        {"turned a quarter clockwise: runs downwards", pixelRect(0, 0, 80, 80), std::numbers::pi / 2, px(40), 0, px(40),
            px(80), 0, px(40)},
        {"turned half round: runs leftwards", pixelRect(-50, -50, 100, 40), std::numbers::pi, px(50), -px(30), -px(50),
            -px(30), 0, -px(50)},
    };
    for (const Case& c : cases) {
        const auto m = matrixBack(gradientBox(c.box, c.angle));
        // One step of 1/65536 in a coefficient moves a point 16384 twips out by 0.25 twip. The
        // rest of the allowance covers the translation, which is stored in whole twips.
        const double tolerance = 1.5; // twips: 16.16 rounding over the square's half-width
        EXPECT_NEAR(m.mapX(-kHalfSquare, 0), c.startX, tolerance) << c.what;
        EXPECT_NEAR(m.mapY(-kHalfSquare, 0), c.startY, tolerance) << c.what;
        EXPECT_NEAR(m.mapX(kHalfSquare, 0), c.endX, tolerance) << c.what;
        EXPECT_NEAR(m.mapY(kHalfSquare, 0), c.endY, tolerance) << c.what;
        EXPECT_NEAR(m.mapX(0, kHalfSquare), c.bottomX, tolerance) << c.what;
        EXPECT_NEAR(m.mapY(0, kHalfSquare), c.bottomY, tolerance) << c.what;
    }
}

TEST(SwfShapes, DefineShape4CarriesEachFillWithItsModes)
{
    const Rect box = pixelRect(0, 0, 100, 60);
    const Gradient linear {GradientShape::Linear, gradientBox(box), {{0, rgb(0xFF0000)}, {255, rgb(0x00FF00)}},
        Spread::Pad, Interpolation::LinearRGB, 0};
    const Gradient radial {GradientShape::Radial, gradientBox(box),
        {{0, Color {255, 255, 255, 255}}, {128, Color {0, 0, 255, 128}}, {255, Color {0, 0, 0, 0}}}, Spread::Reflect,
        Interpolation::Normal, 0};
    // A single stop is enough for a gradient, and it need not sit at ratio 0. The focal point
    // -0.75 is -192/256, exact in 8.8 fixed point, so it can be compared exactly below.
    const Gradient focal {GradientShape::Focal, gradientBox(box), {{40, rgb(0x123456)}}, Spread::Repeat,
        Interpolation::LinearRGB, -0.75};
    const Fill fills[] = {Color {10, 20, 30, 40}, linear, radial, focal};
    Shape shape;
    // The rectangles are 60 pixels high and start 70 apart, so they neither touch nor overlap and
    // each keeps a path of its own.
    for (int i = 0; i < 4; ++i)
        shape.rectangle(pixelRect(0, 70 * i, 100, 60), fills[i]);
    const Tag tag = shape.defineShape4Tag(9);
    EXPECT_EQ(tag.code, TagCode::DefineShape4);
    const auto back = swfread::readShape(tag.body, 4);
    // The reader must stop on the last byte of the body. A field of the wrong size, or stray bytes
    // after the shape records, would show here even if the values before it looked right.
    EXPECT_EQ(back.end, tag.body.size());
    EXPECT_EQ(back.id, 9U);
    ASSERT_EQ(back.fills.size(), 4U);

    EXPECT_EQ(back.fills[0].type, 0x00U);
    EXPECT_EQ(back.fills[0].color, (swfread::Color {10, 20, 30, 40})) << "DefineShape4 keeps the alpha";

    struct Expected {
        std::uint32_t type, spread, interpolation;
        const Gradient* gradient;
    };
    // Spread, interpolation and stop count share one byte, two bits, two bits and four bits from
    // the top. The linear fill with its two stops gives 0x12 (0, 1, 2) and the focal one with a
    // single stop gives 0x91 (2, 1, 1).
    const Expected expected[] = {{0x10, 0, 1, &linear}, {0x12, 1, 0, &radial}, {0x13, 2, 1, &focal}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The solid colour is fill 0, so the gradients start one place later.
        const swfread::FillStyle& f = back.fills[i + 1];
        const Expected& e = expected[i];
        EXPECT_EQ(f.type, e.type) << i;
        EXPECT_EQ(f.spread, e.spread) << i;
        EXPECT_EQ(f.interpolation, e.interpolation) << i;
        // Fatal on purpose: the loop below indexes both stop lists by the same k.
        ASSERT_EQ(f.stops.size(), e.gradient->stops.size()) << i;
        for (std::size_t k = 0; k < f.stops.size(); ++k) {
            const Color c = e.gradient->stops[k].color;
            EXPECT_EQ(f.stops[k].ratio, e.gradient->stops[k].ratio) << i;
            EXPECT_EQ(f.stops[k].color, (swfread::Color {c.r, c.g, c.b, c.a})) << i;
        }
        // With no angle given, the gradient runs from left to right, so the right middle of its
        // square has to land on the box's right edge at 100 pixels.
        EXPECT_NEAR(f.matrix.mapX(kHalfSquare, 0), px(100), 1.5) << i;
    }
    EXPECT_DOUBLE_EQ(back.fills[3].focalPoint, -0.75);
    EXPECT_DOUBLE_EQ(back.fills[1].focalPoint, 0) << "only a focal gradient has a focal point";

    // The paths use the fills in order, as DefineShape's do.
    ASSERT_EQ(back.paths.size(), 4U);
    // Fill indices in shape records start at 1, as 0 stands for no fill.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(back.paths[i].fill1, i + 1);
}

TEST(SwfShapes, TheWindingRuleIsTheFlagsThirdBitAndTheEdgesBoundTheShape)
{
    for (const auto& [rule, flags] : {std::pair {WindingRule::EvenOdd, 0U}, std::pair {WindingRule::NonZero, 4U}}) {
        Shape star;
        // A pentagram: one outline crossing itself, its middle inside by the non-zero rule only.
        star.polygon({{0, -px(50)}, {px(29), px(40)}, {-px(48), -px(15)}, {px(48), -px(15)}, {-px(29), px(40)}},
                rgb(0xFFD700))
            .winding(rule);
        const Tag tag = star.defineShape4Tag(1);
        const auto back = swfread::readShape(tag.body, 4);
        EXPECT_EQ(back.flags, flags);
        EXPECT_EQ(back.bounds.xMin, -px(48));
        EXPECT_EQ(back.bounds.xMax, px(48));
        EXPECT_EQ(back.bounds.yMin, -px(50));
        EXPECT_EQ(back.bounds.yMax, px(40));
        // The shape has no line styles. A stroke would widen the shape bounds beyond the edge
        // bounds; without one the two rectangles must be equal.
        EXPECT_EQ(back.edgeBounds.xMin, back.bounds.xMin);
        EXPECT_EQ(back.edgeBounds.xMax, back.bounds.xMax);
        EXPECT_EQ(back.edgeBounds.yMin, back.bounds.yMin);
        EXPECT_EQ(back.edgeBounds.yMax, back.bounds.yMax);
        ASSERT_EQ(back.paths.size(), 1U);
        // Five points give five edges, because the closing edge back to the first point, (0, -50),
        // is written out as well.
        EXPECT_EQ(back.paths[0].edges, 5);
        EXPECT_EQ(back.paths[0].endX, 0);
        EXPECT_EQ(back.paths[0].endY, -px(50));
    }
}

TEST(SwfShapes, WhatTheFirstKindCannotHoldGoesIntoDefineShape4)
{
    const Rect box = pixelRect(0, 0, 10, 10);
    struct Case {
        const char* what;
        Shape shape;
        bool needs4;
    };
    // Each of the last three cases changes one property of the plain opaque rectangle, so a
    // failure points at the property that was overlooked.
    const Case cases[] = {
        {"opaque colour", Shape().rectangle(box, rgb(0x336699)), false},
        {"translucent colour", Shape().rectangle(box, Color {0x33, 0x66, 0x99, 128}), true},
        {"gradient", Shape().rectangle(box, Gradient {GradientShape::Radial, gradientBox(box), {{0, rgb(0)}}}), true},
        {"non-zero rule", Shape().rectangle(box, rgb(0x336699)).winding(WindingRule::NonZero), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape.needsDefineShape4(), c.needs4) << c.what;
        if (c.needs4) {
            EXPECT_THROW(c.shape.defineShapeTag(1), std::logic_error) << c.what;
        } else {
            // DefineShape stores three colour bytes, and the reader supplies the 255 itself when
            // asked for version 1.
            EXPECT_EQ(swfread::readShape(c.shape.defineShapeTag(1).body, 1).fills[0].color,
                (swfread::Color {0x33, 0x66, 0x99, 255}))
                << c.what;
        }
        Movie movie({8, 10, 10, 20, rgb(0xFFFFFF)});
        Stage(movie).define(c.shape);
        const auto tags = swfread::readMovie(movie.bytes(Compression::None)).tags;
        ASSERT_GE(tags.size(), 3U);
        // The file attributes and the background colour come first, so the defined shape is the
        // third tag. Stage has to make the choice itself: 83 is DefineShape4 and 2 is DefineShape.
        EXPECT_EQ(tags[2].code, c.needs4 ? 83 : 2) << c.what;
    }
}

TEST(SwfShapes, GradientStopsOutOfCountOrOrderAreRefused)
{
    const Rect box = pixelRect(0, 0, 10, 10);
    auto withStops = [&box](std::vector<GradientStop> stops) {
        return Shape().rectangle(box, Gradient {GradientShape::Linear, gradientBox(box), std::move(stops)});
    };
    std::vector<GradientStop> fifteen;
    fifteen.reserve(16);
    // Fifteen is the most the four-bit count can hold. The ratios rise in steps of 18 up to 14 *
    // 18 = 252, which still fits in a byte and leaves room for a later stop at 255.
    for (int i = 0; i < 15; ++i)
        fifteen.push_back({static_cast<std::uint8_t>(i * 18), rgb(0x010101U * static_cast<std::uint32_t>(i))});
    EXPECT_EQ(swfread::readShape(withStops(fifteen).defineShape4Tag(1).body, 4).fills[0].stops.size(), 15U);
    auto sixteen = fifteen;
    // 255 follows 252, so the order stays right and the number of stops is the only ground for
    // refusal.
    sixteen.push_back({255, rgb(0xFFFFFF)});
    EXPECT_THROW(withStops(sixteen).defineShape4Tag(1), std::logic_error);
    EXPECT_THROW(withStops({}).defineShape4Tag(1), std::logic_error);
    EXPECT_THROW(withStops({{200, rgb(0)}, {100, rgb(0xFFFFFF)}}).defineShape4Tag(1), std::logic_error);
}

TEST(SwfShapes, FillCountsFrom255OnAreWrittenLongInDefineShape4Only)
{
    struct Case {
        int fills;
        bool firstKind; // DefineShape rather than DefineShape4
        bool refused;
    };
    // DefineShape has a single count byte, so 255 is its limit and 256 must be refused. In
    // DefineShape4 the byte 0xFF announces a 16-bit count, so 255 itself already needs the long
    // form, and 300 shows that the wider field is really used.
    for (const Case c :
        {Case {254, true, false}, {255, true, false}, {256, true, true}, {255, false, false}, {300, false, false}}) {
        Shape shape;
        // Each rectangle has a colour of its own, so the number of fills does not depend on how
        // equal fills would be treated.
        for (int i = 0; i < c.fills; ++i)
            shape.rectangle(pixelRect(i % 20, 0, 1, 1), rgb(static_cast<std::uint32_t>(i)));
        if (c.refused) {
            EXPECT_THROW(shape.defineShapeTag(1), std::logic_error) << c.fills;
            continue;
        }
        const Tag tag = c.firstKind ? shape.defineShapeTag(1) : shape.defineShape4Tag(1);
        const auto back = swfread::readShape(tag.body, c.firstKind ? 1 : 4);
        EXPECT_EQ(back.end, tag.body.size()) << c.fills;
        ASSERT_EQ(back.fills.size(), static_cast<std::size_t>(c.fills));
        // The last path must reach the last fill. For 300 that takes a nine-bit index, so the
        // index width has to grow along with the count.
        EXPECT_EQ(back.paths.back().fill1, static_cast<std::uint32_t>(c.fills));
    }
}

} // namespace
