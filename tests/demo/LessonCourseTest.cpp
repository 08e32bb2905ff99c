#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Lessons.h"
#include "tests/swfgen/SwfReader.h"

namespace {

namespace fs = std::filesystem;
using swfread::Tag;

constexpr std::uint16_t kDoAction = 12, kDefineSound = 14, kDefineSprite = 39, kExportAssets = 56;

swfread::Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<lessons::Lesson> courseLessons()
{
    const auto bytes = readFile(GG_TEST_LESSONS_FILE);
    const auto parsed = lessons::parseLessons(std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(parsed) << parsed.failure().reason;
    return parsed.value_or(std::vector<lessons::Lesson> {});
}

// The lesson course as the build made it: movies before packing, lip-sync files in the bundle.
const fs::path kCourse = GG_TEST_LESSON_COURSE_DIR;
const fs::path kLipSync = GG_TEST_LESSON_RESOURCES "/LipSync";

std::vector<std::string> scriptStrings(const std::vector<Tag>& tags)
{
    std::vector<std::string> out;
    for (const Tag& t : tags) {
        if (t.code == kDoAction) {
            const auto s = swfread::pushedStrings(swfread::readActions(t.body));
            out.insert(out.end(), s.begin(), s.end());
        } else if (t.code == kDefineSprite) {
            const auto inner = scriptStrings(swfread::readTags(t.body, 4));
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

TEST(LessonCourse, EveryLessonCarriesItsWordsAsUncompressed16BitSounds)
{
    for (const auto& lesson : courseLessons()) {
        const auto movie = swfread::readMovie(readFile(kCourse / lessons::lessonUrl(lesson)));
        std::map<std::uint32_t, std::uint32_t> samplesById;
        std::map<std::string, std::uint32_t> exported;
        for (const Tag& t : movie.tags) {
            swfread::BitReader r(t.body);
            if (t.code == kDefineSound) {
                const auto id = r.u16();
                const auto format = r.ub(4), rate = r.ub(2), size = r.ub(1), type = r.ub(1);
                EXPECT_EQ(format, 3U) << lesson.rhyme; // uncompressed, little-endian
                EXPECT_EQ(rate, 2U) << lesson.rhyme; // 22 kHz, espeak-ng's rate
                EXPECT_EQ(size, 1U) << lesson.rhyme; // 16 bits
                EXPECT_EQ(type, 0U) << lesson.rhyme; // mono
                const auto samples = r.u32();
                EXPECT_EQ(t.body.size(), 7 + 2 * samples) << lesson.rhyme;
                EXPECT_GT(samples, 22050U / 4) << lesson.rhyme << ": shorter than a quarter second";
                samplesById[id] = samples;
            } else if (t.code == kExportAssets) {
                for (auto n = r.u16(); n > 0; --n) {
                    const auto id = r.u16();
                    exported[r.string()] = id;
                }
            }
        }
        EXPECT_EQ(samplesById.size(), lesson.words.size()) << lesson.rhyme;
        for (const std::string& word : lesson.words) {
            ASSERT_TRUE(exported.count(word)) << lesson.rhyme << ": " << word << " not exported";
            EXPECT_TRUE(samplesById.count(exported[word])) << word << " exported as no sound";
        }
    }
}

TEST(LessonCourse, LipSyncRequestsNameFilesTheBundleHolds)
{
    for (const auto& lesson : courseLessons()) {
        const auto strings = scriptStrings(swfread::readMovie(readFile(kCourse / lessons::lessonUrl(lesson))).tags);
        const std::set<std::string> pushed(strings.begin(), strings.end());
        EXPECT_TRUE(pushed.count("LIPSYNC")) << lesson.rhyme << ": no LIPSYNC command";
        EXPECT_TRUE(pushed.count("m_LipSync")) << lesson.rhyme << ": m_LipSync never read";
        for (const std::string& word : lesson.words) {
            EXPECT_TRUE(pushed.count(word)) << lesson.rhyme << ": " << word << " never asked for";
            const auto file = kLipSync / (word + ".LIP");
            ASSERT_TRUE(fs::exists(file)) << file;
            const auto bytes = readFile(file);
            ASSERT_GE(bytes.size(), 20U) << file;
            const std::size_t count = bytes[16] | (bytes[17] << 8);
            EXPECT_EQ(bytes.size(), 20 + count) << file;
            const bool opens = std::any_of(bytes.begin() + 20, bytes.end(), [](std::uint8_t c) { return c > 4; });
            EXPECT_TRUE(opens) << file << ": the mouth never opens";
            EXPECT_EQ(bytes.back(), 0) << file << ": the mouth does not shut at the end";
        }
    }
}

TEST(LessonCourse, MenuOpensEveryLessonAndTheMainMovieLoadsTheMenu)
{
    const auto main = scriptStrings(swfread::readMovie(readFile(kCourse / "GlyphGrove.swf")).tags);
    const std::set<std::string> mainStrings(main.begin(), main.end());
    for (const char* expected : {"data/wrapper/swf/Menu.swf", "doExit", "goWeb", "openLesson", "openMenu"})
        EXPECT_TRUE(mainStrings.count(expected)) << expected;
    const auto menu = scriptStrings(swfread::readMovie(readFile(kCourse / "data/wrapper/swf/Menu.swf")).tags);
    const std::set<std::string> menuStrings(menu.begin(), menu.end());
    EXPECT_FALSE(menuStrings.count("goWeb")) << "the web page belongs in the parents' corner only";
    for (const auto& lesson : courseLessons())
        EXPECT_TRUE(menuStrings.count(lessons::lessonUrl(lesson))) << lesson.rhyme;
}

TEST(LessonCourse, LessonsRecordAndPlayAndNeverOpenTheWeb)
{
    for (const auto& lesson : courseLessons()) {
        const auto strings = scriptStrings(swfread::readMovie(readFile(kCourse / lessons::lessonUrl(lesson))).tags);
        const std::set<std::string> pushed(strings.begin(), strings.end());
        for (const char* command : {"doStartRec", "doStopRec", "doPlayRec", "doStopPlayRec", "openMenu"})
            EXPECT_TRUE(pushed.count(command)) << lesson.rhyme << ": " << command;
        EXPECT_FALSE(pushed.count("goWeb")) << lesson.rhyme;
    }
}

TEST(LessonCourse, LessonsFileRefusesWhatIsNoLesson)
{
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"at cat hat bat\n# comment\nog dog log frog", true},
        {"", false},
        {"at cat hat", false},
        {"at Cat hat bat", false},
        {"a b c d\ne f g h\ni j k l\nm n o p", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lessons::parseLessons(c.text).has_value(), c.ok) << c.text;
}

} // namespace
