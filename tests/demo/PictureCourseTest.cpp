// The picture course's movies: the main movie is plain, so that only its container's movie can
// tell the Flash view which renderer the course needs, and that movie holds every effect the
// end-to-end scenario "faithful" compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Movies.h"
#include "tests/swfgen/SwfReader.h"

namespace {

using swfread::Tag;

// Tag codes of the SWF format, as they stand in each tag's header.
constexpr std::uint16_t kDoAction = 12, kDefineSprite = 39, kPlaceObject3 = 70, kDefineShape4 = 83;

// The movie's own tags with those of its clips, depth first.
std::vector<Tag> allTags(const std::vector<Tag>& tags)
{
    std::vector<Tag> out;
    for (const Tag& t : tags) {
        out.push_back(t);
        if (t.code == kDefineSprite) {
            // A sprite's body opens with a two-byte id and a two-byte frame count, so its own tags
            // start at byte 4. The recursion also reaches sprites defined by those tags.
            const auto inner = allTags(swfread::readTags(t.body, 4));
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

TEST(PictureCourse, TheMainMovieIsPlainAndLoadsTheEffectsFromTheContainer)
{
    // Sprites are searched too, as an effect or a script inside a clip would otherwise go
    // unnoticed.
    const auto tags = allTags(swfread::readMovie(picture::mainMovie()).tags);
    std::vector<std::string> loaded;
    for (const Tag& t : tags) {
        EXPECT_NE(t.code, kPlaceObject3) << "filters and blend modes belong in the contained movie";
        EXPECT_NE(t.code, kDefineShape4) << "gradients and the non-zero rule belong in the contained movie";
        if (t.code == kDoAction) {
            // Only the strings that scripts push are gathered. Finding both the path and
            // "loadMovie" shows that the two occur, not that one call uses them together.
            const auto strings = swfread::pushedStrings(swfread::readActions(t.body));
            loaded.insert(loaded.end(), strings.begin(), strings.end());
        }
    }
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "data/wrapper/swf/Effects.swf"), loaded.end());
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "loadMovie"), loaded.end());
}

TEST(PictureCourse, TheContainedMovieHoldsEveryEffectTheCanvasRendererLoses)
{
    std::set<std::uint32_t> filters, blendModes;
    // The effects may be spread over several tags, so these flags and the sets above gather them
    // over the whole movie before anything is judged.
    bool linearLightGradient = false, nonZeroShape = false;
    for (const Tag& t : allTags(swfread::readMovie(picture::effectsMovie()).tags)) {
        if (t.code == kPlaceObject3) {
            const auto placed = swfread::readPlaceObject3(t.body);
            for (const auto& f : placed.filters)
                filters.insert(f.type);
            // 0 means that no blend mode was given, so it is not counted as one.
            if (placed.blendMode != 0)
                blendModes.insert(placed.blendMode);
        }
        if (t.code == kDefineShape4) {
            const auto shape = swfread::readShape(t.body, 4);
            // Bit 0x04 of the DefineShape4 flags selects the non-zero winding rule; without it a
            // shape fills by even-odd.
            nonZeroShape = nonZeroShape || (shape.flags & 0x04) != 0;
            // Both conditions must hold for the same fill: 0x10 is a linear gradient, and
            // interpolation 1 blends its colours in linear RGB.
            for (const auto& fill : shape.fills)
                linearLightGradient = linearLightGradient || (fill.type == 0x10 && fill.interpolation == 1);
        }
    }
    for (const std::uint32_t type : {0U, 2U, 3U})
        EXPECT_TRUE(filters.contains(type)) << "drop shadow 0, glow 2, bevel 3: no filter of type " << type;
    EXPECT_TRUE(blendModes.contains(10U)) << "the invert blend mode";
    EXPECT_TRUE(linearLightGradient);
    EXPECT_TRUE(nonZeroShape);
}

} // namespace
