/*
 * Builds the test course's three movies in memory and reads their bytes back as SWF tags, actions
 * and shape outlines. Helpers flatten the tag tree, collect the names of placed instances and
 * gather the strings that scripts push. The tests then compare headers, script strings, branch
 * targets, instance names and outlines with what the course needs. Nothing is played, so a pushed
 * string shows that a script mentions a name, not that the call works.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Movies.h"
#include "tests/swfgen/SwfReader.h"

namespace {

using swfread::Tag;

constexpr std::uint16_t kDefineShape = 2, kDoAction = 12, kPlaceObject2 = 26, kDefineSprite = 39;

// The movie's own tags with those of its clips, depth first.
std::vector<Tag> allTags(const std::vector<Tag>& tags)
{
    std::vector<Tag> out;
    for (const Tag& t : tags) {
        out.push_back(t);
        if (t.code == kDefineSprite) {
            // A DefineSprite body opens with a 16-bit id and a 16-bit frame count, so its own tags
            // start at byte 4. Starting elsewhere would misread each tag header that follows.
            const auto inner = allTags(swfread::readTags(t.body, 4));
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

// Looks only at the tags it is given and does not descend into clips. It reads the fields before
// the name just to get past them, in the order PlaceObject2 stores them.
std::set<std::string> instanceNames(const std::vector<Tag>& tags)
{
    std::set<std::string> names;
    for (const Tag& t : tags) {
        if (t.code != kPlaceObject2 || !(t.body[0] & 0x20))
            continue;
        // Byte 0 holds the flags and bytes 1 and 2 the depth, so the optional fields begin at byte
        // 3. Flag 0x02 adds a character id, 0x04 a matrix and 0x20 the name.
        swfread::BitReader r(t.body, 3);
        if (t.body[0] & 0x02)
            r.u16();
        if (t.body[0] & 0x04) { // translation-only matrix
            // These two bits say whether scale and rotation follow, and both are taken to be
            // clear. The next five bits give the width of each of the two signed offsets.
            r.ub(2);
            const int bits = static_cast<int>(r.ub(5));
            r.sb(bits);
            r.sb(bits);
        }
        names.insert(r.string());
    }
    return names;
}

struct Script {
    std::vector<swfread::Action> actions;
    std::vector<std::string> strings;
};

Script mainScript(const swfread::Movie& m)
{
    Script s;
    for (const Tag& t : m.tags) {
        if (t.code != kDoAction || t.body.empty())
            continue;
        // The last byte is the end marker, not an action, so it is cut off. Action offsets count
        // from the start of their own tag, so after joining they no longer identify a place in the
        // script.
        const auto actions = swfread::readActions(swfread::Bytes(t.body.begin(), t.body.end() - 1));
        s.actions.insert(s.actions.end(), actions.begin(), actions.end());
    }
    s.strings = swfread::pushedStrings(s.actions);
    return s;
}

bool has(const std::vector<std::string>& strings, const std::string& s)
{
    return std::find(strings.begin(), strings.end(), s) != strings.end();
}

TEST(DemoMainMovie, IsAnAs2MovieOfVersion8OnA1024By768Stage)
{
    const auto m = swfread::readMovie(board::mainMovie());
    EXPECT_EQ(m.signature, "CWS");
    EXPECT_EQ(m.version, 8);
    // The header's length counts the uncompressed file even when the body is compressed.
    EXPECT_EQ(m.fileLength, m.uncompressedLength);
    // SWF measures in twips, 20 to a pixel, so 1024 pixels are stored as 20480.
    EXPECT_EQ(m.stage.xMax, 1024 * 20);
    EXPECT_EQ(m.stage.yMax, 768 * 20);
    EXPECT_EQ(m.frameCount, 1);
    // Tag 69 is FileAttributes, which must be the first tag from SWF 8 on. Bit 0x08 of its flags
    // selects ActionScript 3.
    ASSERT_EQ(m.tags.front().code, 69);
    EXPECT_EQ(m.tags.front().body[0] & 0x08, 0) << "ActionScript 3 flag set";
}

TEST(DemoMainMovie, ScriptsCarryEveryCommandAndTheMovieUrls)
{
    const auto m = swfread::readMovie(board::mainMovie());
    const Script script = mainScript(m);
    // AS2 bytecode pushes variable, member and method names as strings, so a dotted path such as
    // flash.external.ExternalInterface is looked for piece by piece.
    for (const char* name : {"doExit", "doMinimize", "doMaximize", "goWeb", "doStartRec", "doStopRec", "doPlayRec",
             "doStopPlayRec", "resetRec", "FSCommand:LIPSYNC", "FSCommand:doExit", "hello", "rocket",
             "https://example.org/phonics", "data/wrapper/swf/Menu.swf", "data/wrapper/swf/Rocket.swf", "m_LipSync",
             "_level0", "flash", "external", "ExternalInterface", "call", "loadMovie", "onRelease", "onEnterFrame"}) {
        EXPECT_TRUE(has(script.strings, name)) << name;
    }
}

TEST(DemoMainMovie, EveryBranchLandsOnAnAction)
{
    const auto m = swfread::readMovie(board::mainMovie());
    for (const Tag& t : m.tags) {
        if (t.code != kDoAction)
            continue;
        ASSERT_EQ(t.body.back(), 0) << "DoAction without its end marker";
        const auto actions = swfread::readActions(swfread::Bytes(t.body.begin(), t.body.end() - 1));
        std::set<std::size_t> starts;
        for (const auto& a : actions)
            starts.insert(a.offset);
        // A branch may also jump to the very end of the script, which is where the marker stands.
        starts.insert(t.body.size() - 1); // the end marker
        int branches = 0;
        for (const auto& a : actions) {
            // 0x99 is an unconditional jump and 0x9D a conditional one; both carry a signed 16-bit
            // distance, low byte first.
            if (a.code != 0x99 && a.code != 0x9D)
                continue;
            const auto offset = static_cast<std::int16_t>(a.data[0] | (a.data[1] << 8));
            // The distance counts from the end of the branch, which takes 5 bytes: code, two of
            // length, two of distance. A branch at 10 with distance -15 lands on 0; the cast of a
            // negative distance wraps, and the unsigned sum wraps back.
            EXPECT_TRUE(starts.count(a.offset + 5 + static_cast<std::size_t>(offset))) << "branch at " << a.offset;
            ++branches;
        }
        // Without a branch in the script the loop above would pass without checking anything.
        EXPECT_GT(branches, 0);
    }
}

TEST(DemoMainMovie, NamesTheClipsItsScriptsAddress)
{
    const auto m = swfread::readMovie(board::mainMovie());
    const auto names = instanceNames(m.tags);
    for (const char* name : {"menuHolder", "rocketHolder", "mouth", "statusText", "lipText"})
        EXPECT_TRUE(names.count(name)) << name;
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(names.count("button" + std::to_string(i))) << i;
}

TEST(DemoMovies, EveryShapeOfEveryMovieIsClosed)
{
    for (const auto& file : {board::mainMovie(), board::menuMovie(), board::rocketMovie()}) {
        int shapes = 0;
        // Shapes inside clips count too, hence the flattened list. A closed path ends on the exact
        // twip where it began.
        for (const Tag& t : allTags(swfread::readMovie(file).tags)) {
            if (t.code != kDefineShape)
                continue;
            ++shapes;
            for (const auto& p : swfread::readShapePaths(t.body, nullptr)) {
                EXPECT_EQ(p.endX, p.startX);
                EXPECT_EQ(p.endY, p.startY);
            }
        }
        EXPECT_GT(shapes, 1);
    }
}

TEST(DemoMovies, ContainedPicturesArePlain320By240MoviesWithoutScripts)
{
    const auto menu = swfread::readMovie(board::menuMovie());
    const auto rocket = swfread::readMovie(board::rocketMovie());
    EXPECT_EQ(menu.signature, "FWS");
    EXPECT_EQ(rocket.signature, "CWS");
    for (const auto* m : {&menu, &rocket}) {
        EXPECT_EQ(m->version, 8);
        EXPECT_EQ(m->stage.xMax, 320 * 20);
        EXPECT_EQ(m->stage.yMax, 240 * 20);
        EXPECT_EQ(m->fileLength, m->uncompressedLength);
        EXPECT_TRUE(std::none_of(m->tags.begin(), m->tags.end(), [](const Tag& t) { return t.code == kDoAction; }));
    }
}

} // namespace
