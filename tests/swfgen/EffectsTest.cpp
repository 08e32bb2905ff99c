// PlaceObject3: filters, blend modes and cacheAsBitmap, read back by the tests' own reader.
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "swfgen/Filters.h"
#include "swfgen/Movie.h"
#include "swfgen/Stage.h"
#include "swfgen/Tags.h"
#include "tests/swfgen/SwfReader.h"

namespace {

using namespace swfgen;

// The smallest step of a 16.16 fixed-point number, about 0.000015: an angle such as pi/4 has no
// exact form there, so it may differ by this much when read back.
constexpr double kFixedStep = 1.0 / 65536;

// Writes a placement at depth 7 of character 3, moved by 10 and -4 pixels, and reads it back. The
// end check catches a record that is shorter or longer than its fields say.
swfread::PlaceObject3 placedWith(const Effects& effects, const std::string& name = "")
{
    const Tag tag = placeObject3Tag({7, 3, {px(10), -px(4)}, name}, effects);
    EXPECT_EQ(tag.code, TagCode::PlaceObject3);
    auto placed = swfread::readPlaceObject3(tag.body);
    EXPECT_EQ(placed.end, tag.body.size()) << "the record must end where the tag does";
    return placed;
}

TEST(SwfPlacement, FiltersReadBackInTheirOwnLayouts)
{
    // fixed lists the 16.16 values in file order: both blurs, then angle and distance where the
    // filter has them. strength is compared exactly, so the cases use values that binary fractions
    // hold, such as 0.5 and 1.25.
    struct Case {
        const char* what;
        Filter filter;
        std::uint32_t type;
        std::vector<swfread::Color> colors;
        std::vector<double> fixed;
        double strength;
        std::uint32_t flags;
    };
    const double quarter = std::numbers::pi / 4;
    // The flags pack the switches above the pass count. The inner knockout shadow gives 0x80 for
    // inner, 0x40 for knockout and 3 passes, so 0xC3; without hiding the object, 0x20 is set too,
    // as in 0x21. A bevel has one switch more, 0x10 for the full side, and so only four bits for
    // passes. Blur keeps its passes in the upper five bits, hence 2 << 3.
    const Case cases[] = {
        {"drop shadow", DropShadow {{0, 0, 0, 200}, 8, 6, quarter, 12, 1, 1, false, false, false}, 0, {{0, 0, 0, 200}},
            {8, 6, quarter, 12}, 1, 0x21},
        {"inner knockout shadow alone",
            DropShadow {{9, 8, 7, 255}, 2, 2, -std::numbers::pi / 2, 3, 0.5, 3, true, true, true}, 0, {{9, 8, 7, 255}},
            {2, 2, -std::numbers::pi / 2, 3}, 0.5, 0xC3},
        {"blur", Blur {16, 4.5, 2}, 1, {}, {16, 4.5}, 0, 2 << 3},
        {"glow", Glow {{255, 255, 0, 255}, 12, 10, 2, 1, false, false}, 2, {{255, 255, 0, 255}}, {12, 10}, 2, 0x21},
        {"inner knockout glow", Glow {{1, 2, 3, 4}, 5, 5, 1.25, 15, true, true}, 2, {{1, 2, 3, 4}}, {5, 5}, 1.25, 0xEF},
        {"inner bevel",
            Bevel {{255, 250, 240, 255}, {20, 10, 0, 180}, 3, 3, quarter, 5, 1.5, 2, BevelSide::Inner, false}, 3,
            {{255, 250, 240, 255}, {20, 10, 0, 180}}, {3, 3, quarter, 5}, 1.5, 0xA2},
        {"outer bevel", Bevel {{255, 255, 255, 255}, {0, 0, 0, 255}, 4, 4, quarter, 4, 1, 1, BevelSide::Outer, false},
            3, {{255, 255, 255, 255}, {0, 0, 0, 255}}, {4, 4, quarter, 4}, 1, 0x21},
        {"full knockout bevel",
            Bevel {{255, 255, 255, 255}, {0, 0, 0, 255}, 4, 4, quarter, 4, 1, 1, BevelSide::Full, true}, 3,
            {{255, 255, 255, 255}, {0, 0, 0, 255}}, {4, 4, quarter, 4}, 1, 0x71},
    };
    // The filters share one tag, so a layout of the wrong length also shifts the filters behind it
    // and shows up there.
    Effects all;
    for (const Case& c : cases)
        all.filters.push_back(c.filter);
    const auto placed = placedWith(all);
    ASSERT_EQ(placed.filters.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const swfread::Filter& f = placed.filters[i];
        EXPECT_EQ(f.type, c.type) << c.what;
        EXPECT_EQ(f.colors, c.colors) << c.what;
        // Must stop the test on a mismatch, because the loop below indexes both lists by k.
        ASSERT_EQ(f.fixed.size(), c.fixed.size()) << c.what;
        for (std::size_t k = 0; k < c.fixed.size(); ++k)
            EXPECT_NEAR(f.fixed[k], c.fixed[k], kFixedStep) << c.what << " value " << k;
        EXPECT_DOUBLE_EQ(f.strength, c.strength) << c.what;
        EXPECT_EQ(f.flags, c.flags) << c.what;
    }
}

TEST(SwfPlacement, ColourMatrixKeepsItsTwentyNumbersInRowOrder)
{
    ColorMatrix grey;
    // Four rows of five, for red, green, blue and alpha, with the added offset last. The -12.5 at
    // the very end would show a dropped or shifted value.
    grey.rows = {0.3F, 0.59F, 0.11F, 0, 0, /**/ 0.3F, 0.59F, 0.11F, 0, 0, /**/ 0.3F, 0.59F, 0.11F, 0, 0, /**/ 0, 0, 0,
        1, -12.5F};
    const auto placed = placedWith(Effects {{grey}});
    ASSERT_EQ(placed.filters.size(), 1U);
    EXPECT_EQ(placed.filters[0].type, 6U);
    // Exact comparison works because the format stores these as 32-bit floats, not as fixed point.
    EXPECT_EQ(placed.filters[0].matrix, std::vector<float>(grey.rows.begin(), grey.rows.end()));
}

TEST(SwfPlacement, OnlyTheEffectsAskedForAreFlaggedAndWritten)
{
    struct Case {
        const char* what;
        Effects effects;
        std::string name;
        std::uint32_t flags; // both bytes, PlaceObject2's low
        std::uint32_t blendMode; // 0: none written
        std::size_t filters;
    };
    // 0x0006 is the character (0x02) and the matrix (0x04), present in every case. A name adds
    // 0x0020, filters 0x0100, a blend mode 0x0200 and the bitmap cache 0x0400, so all of them
    // together give 0x0726.
    const Case cases[] = {
        {"nothing", {}, "", 0x0006, 0, 0},
        {"normal blending is the default, not written", {{}, BlendMode::Normal, false}, "", 0x0006, 0, 0},
        {"multiply", {{}, BlendMode::Multiply, false}, "", 0x0206, 3, 0},
        {"erase", {{}, BlendMode::Erase, false}, "", 0x0206, 12, 0},
        {"hard light, named", {{}, BlendMode::HardLight, false}, "pane", 0x0226, 14, 0},
        {"cached as a bitmap", {{}, BlendMode::Normal, true}, "", 0x0406, 0, 0},
        {"all three", {{Blur {}, Glow {}}, BlendMode::Layer, true}, "lit", 0x0726, 2, 2},
    };
    for (const Case& c : cases) {
        const auto placed = placedWith(c.effects, c.name);
        EXPECT_EQ(placed.flags, c.flags) << c.what;
        EXPECT_EQ(placed.depth, 7U) << c.what;
        EXPECT_EQ(placed.characterId, 3U) << c.what;
        EXPECT_EQ(placed.matrix.translateX, px(10)) << c.what;
        EXPECT_EQ(placed.matrix.translateY, -px(4)) << c.what;
        EXPECT_EQ(placed.name, c.name) << c.what;
        EXPECT_EQ(placed.blendMode, c.blendMode) << c.what;
        EXPECT_EQ(placed.filters.size(), c.filters) << c.what;
        EXPECT_EQ(placed.hasCacheAsBitmap, c.effects.cacheAsBitmap) << c.what;
        // The value is looked at only where the flag says that it was written.
        if (c.effects.cacheAsBitmap) {
            EXPECT_EQ(placed.cacheAsBitmap, 1U) << c.what;
        }
    }
}

TEST(SwfPlacement, WhatTheRecordCannotHoldIsRefused)
{
    // Pass counts below 1 or above 15 are tried across the four filter types; 15 itself must be
    // accepted.
    const Filter badPasses[]
        = {DropShadow {.passes = 0}, Blur {.passes = 16}, Glow {.passes = -1}, Bevel {.passes = 16}};
    for (const Filter& f : badPasses)
        EXPECT_THROW(placeObject3Tag({}, Effects {{f}}), std::logic_error) << f.index();
    EXPECT_NO_THROW(placeObject3Tag({}, Effects {{Blur {.passes = 15}}}));
    // The filter count is a single byte, so 255 is the most it can hold and 256 would wrap to 0.
    EXPECT_THROW(placeObject3Tag({}, Effects {std::vector<Filter>(256, Blur {})}), std::logic_error);
    EXPECT_NO_THROW(placeObject3Tag({}, Effects {std::vector<Filter>(255, Blur {})}));
}

TEST(SwfPlacement, TheStagePlacesWithEffectsAtTheNextDepth)
{
    Movie movie({8, 100, 100, 20, rgb(0xFFFFFF)});
    Stage stage(movie);
    const auto square = stage.define(Shape().rectangle(pixelRect(0, 0, 10, 10), rgb(0xFF0000)));
    // place returns the depth it used, counting up from 1.
    EXPECT_EQ(stage.place(square), 1);
    EXPECT_EQ(stage.place(square, Effects {{Glow {}}, BlendMode::Add, false}, {px(20), px(30)}, "glowing"), 2);
    movie.showFrame();
    const auto tags = swfread::readMovie(movie.bytes(Compression::None)).tags;
    // Stops here on a wrong count, since the tags are then picked by position.
    ASSERT_EQ(tags.size(), 7U); // attributes, background, shape, two placements, frame, end
    // Code 26 is PlaceObject2 and 70 is PlaceObject3: a placement without effects keeps the older
    // tag.
    EXPECT_EQ(tags[3].code, 26);
    ASSERT_EQ(tags[4].code, 70);
    const auto placed = swfread::readPlaceObject3(tags[4].body);
    EXPECT_EQ(placed.depth, 2U);
    EXPECT_EQ(placed.characterId, square);
    EXPECT_EQ(placed.name, "glowing");
    EXPECT_EQ(placed.blendMode, 8U);
}

} // namespace
