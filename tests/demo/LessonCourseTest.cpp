/*
 * Checks the lesson course as built on disk against the lesson and prompt lists it was made from.
 * The lists are parsed again here, and each lesson's movie is read back for its exported sounds
 * and for the strings its scripts push. Those names must agree with the lists and with the
 * lip-sync files in the bundle, since a name is all that links a script to its sound and its mouth
 * movements. Two tests work on small texts instead, to pin down what the parsers accept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Lessons.h"
#include "Prompts.h"
#include "tests/swfgen/SwfReader.h"

namespace {

namespace fs = std::filesystem;
using swfread::Tag;

constexpr std::uint16_t kDoAction = 12, kDefineSound = 14, kDefineSprite = 39, kExportAssets = 56;

// A file that cannot be opened gives no bytes rather than an error, so it is up to the caller to
// notice an empty result.
swfread::Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A parse failure is recorded, but the caller carries on with an empty list, so loops over the
// lessons then run zero times. The recorded failure is what keeps such a test from passing.
std::vector<lessons::Lesson> courseLessons()
{
    const auto bytes = readFile(GG_TEST_LESSONS_FILE);
    const auto parsed = lessons::parseLessons(std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(parsed) << parsed.failure().reason;
    return parsed.value_or(std::vector<lessons::Lesson> {});
}

// The lessons are needed for parsing, because one line with {rhyme} or {word} becomes a prompt for
// each lesson or each word.
std::vector<lessons::Prompt> coursePrompts()
{
    const auto bytes = readFile(GG_TEST_PROMPTS_FILE);
    const auto parsed = lessons::parsePrompts(std::string(bytes.begin(), bytes.end()), courseLessons());
    EXPECT_TRUE(parsed);
    return parsed.value_or(std::vector<lessons::Prompt> {});
}

// The lesson course as the build made it: movies before packing, lip-sync files in the bundle.
const fs::path kCourse = GG_TEST_LESSON_COURSE_DIR;
// The folder is joined on by literal concatenation, so the macro must expand to a string literal.
const fs::path kLipSync = GG_TEST_LESSON_RESOURCES "/LipSync";

// Gathers the strings of the movie's frame scripts and, by recursion, those of its clips.
// Duplicates stay in; callers put the result in a set when they only ask whether a name occurs.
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

// SWF's sample rate codes: the words at espeak-ng's rate, the longer instructions at half of it.
constexpr std::uint32_t kWordRate = 2, kPromptRate = 1; // 22 kHz, 11 kHz

// Every sound a movie exports, by name: its rate code and its samples' count.
struct Exported {
    std::uint32_t rate = 0;
    std::uint32_t samples = 0;
};

// Works in one pass: DefineSound tags fill byId, and ExportAssets tags then give those entries
// their names. A sound must therefore stand before its export in the file, or the export is
// reported as naming no sound.
std::map<std::string, Exported> exportedSounds(const fs::path& file)
{
    const auto movie = swfread::readMovie(readFile(file));
    std::map<std::uint32_t, Exported> byId;
    std::map<std::string, Exported> byName;
    for (const Tag& t : movie.tags) {
        swfread::BitReader r(t.body);
        if (t.code == kDefineSound) {
            const auto id = r.u16();
            // One byte holds all four fields, highest bits first, so the order of the reads
            // matters. 0x3A is 0011 10 1 0: format 3, rate code 2, 16 bits, mono.
            const auto format = r.ub(4), rate = r.ub(2), size = r.ub(1), type = r.ub(1);
            EXPECT_EQ(format, 3U) << file; // uncompressed, little-endian
            EXPECT_EQ(size, 1U) << file; // 16 bits
            EXPECT_EQ(type, 0U) << file; // mono
            const auto samples = r.u32();
            // Ahead of the samples come 2 bytes of id, 1 of format and 4 of count, and each sample
            // takes 2 bytes. 11025 samples thus need a body of 22057 bytes.
            EXPECT_EQ(t.body.size(), 7 + 2 * samples) << file;
            byId[id] = {rate, samples};
        } else if (t.code == kExportAssets) {
            // The tag starts with the number of exports, then gives an id and a name for each.
            for (auto n = r.u16(); n > 0; --n) {
                const auto id = r.u16();
                const std::string name = r.string();
                EXPECT_TRUE(byId.count(id)) << file << ": " << name << " exported as no sound";
                // For an unknown id the lookup adds an empty entry to byId, so the count below
                // still matches; the check above is the one that reports it.
                byName[name] = byId[id];
            }
        }
    }
    // The counts also differ if one sound is exported under two names.
    EXPECT_EQ(byName.size(), byId.size()) << file << ": a sound not exported";
    return byName;
}

TEST(LessonCourse, EveryLessonCarriesItsWordsAndItsSpokenInstructionsAsUncompressed16BitSounds)
{
    for (const auto& lesson : courseLessons()) {
        const auto sounds = exportedSounds(kCourse / lessons::lessonUrl(lesson));
        // Words and instructions share one set of names. If an instruction were named like a word,
        // it would replace the word's entry here and its rate would be the one expected.
        std::map<std::string, std::uint32_t> expected; // name: rate code
        for (const std::string& word : lesson.words)
            expected[word] = kWordRate;
        for (const std::string& prompt : lessons::lessonPrompts(lesson))
            expected[prompt] = kPromptRate;
        // Together with the lookups below, equal counts mean that the movie holds no sound beyond
        // the expected ones.
        EXPECT_EQ(sounds.size(), expected.size()) << lesson.rhyme;
        for (const auto& [name, rate] : expected) {
            // This has to stop the test, since at() throws for a name that is absent.
            ASSERT_TRUE(sounds.count(name)) << lesson.rhyme << ": " << name << " not exported";
            EXPECT_EQ(sounds.at(name).rate, rate) << name;
            // The limit depends on the rate: a word needs more than 5512 samples and an
            // instruction more than 2756, both a quarter of a second after integer division.
            const std::uint32_t perSecond = rate == kWordRate ? 22050 : 11025;
            EXPECT_GT(sounds.at(name).samples, perSecond / 4) << name << ": shorter than a quarter second";
        }
    }
}

TEST(LessonCourse, ByeAsksAloudInTheMainMovie)
{
    const auto sounds = exportedSounds(kCourse / "GlyphGrove.swf");
    // The question is the main movie's only sound; the words and the other instructions belong to
    // the lessons.
    ASSERT_EQ(sounds.size(), 1U);
    ASSERT_TRUE(sounds.count(lessons::kByeQuestionPrompt));
    EXPECT_EQ(sounds.at(lessons::kByeQuestionPrompt).rate, kPromptRate);
    const auto strings = scriptStrings(swfread::readMovie(readFile(kCourse / "GlyphGrove.swf")).tags);
    const std::set<std::string> pushed(strings.begin(), strings.end());
    for (const char* expected : {"askBye", "yesButton", "stayButton", "doExit"})
        EXPECT_TRUE(pushed.count(expected)) << expected;
}

// The movies play the instructions by names that C++ makes and prompts.txt lists (and the
// build speaks): a name of one that the file lacks would be silent.
TEST(LessonCourse, EveryInstructionAMoviePlaysIsListedAndSpoken)
{
    std::set<std::string> listed;
    for (const auto& prompt : coursePrompts())
        listed.insert(prompt.name);
    // The question comes from the main movie, so no lesson lists it and it is added by hand.
    std::vector<std::string> played {lessons::kByeQuestionPrompt};
    for (const auto& lesson : courseLessons()) {
        const auto names = lessons::lessonPrompts(lesson);
        played.insert(played.end(), names.begin(), names.end());
    }
    for (const std::string& name : played) {
        EXPECT_TRUE(listed.count(name)) << name << " not in prompts.txt";
        // A .LIP file is looked for under the prompt's own name, so renaming a prompt means
        // renaming its file as well.
        EXPECT_TRUE(fs::exists(kLipSync / (name + ".LIP"))) << name << ": no lip-sync file";
    }
}

TEST(LessonCourse, PromptsFileStandsForOneLineALessonOrAWord)
{
    // Made-up lessons keep the expected prompts independent of the course's own list.
    const std::vector<lessons::Lesson> two {{"at", {"cat", "hat", "bat"}}, {"og", {"dog", "log", "frog"}}};
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> prompts; // name, text
        bool ok;
    };
    // A plain line gives one prompt, and comments and blank lines give none. {rhyme} gives one per
    // lesson and {word} one per word, in the lessons' order, so two lessons of three words make
    // six. A name without a text refuses the whole input, even though the line before it is good.
    const Case cases[] = {
        {"listen Listen!  # said on Hear\n\n# a comment\n", {{"listen", "Listen!"}}, true},
        {"lesson-{rhyme} The {rhyme} words!", {{"lesson-at", "The at words!"}, {"lesson-og", "The og words!"}}, true},
        {"turn-{word} Say {word}, {word}.",
            {{"turn-cat", "Say cat, cat."}, {"turn-hat", "Say hat, hat."}, {"turn-bat", "Say bat, bat."},
                {"turn-dog", "Say dog, dog."}, {"turn-log", "Say log, log."}, {"turn-frog", "Say frog, frog."}},
            true},
        {"listen Listen!\nnothing-said", {}, false},
    };
    for (const Case& c : cases) {
        const auto parsed = lessons::parsePrompts(c.text, two);
        EXPECT_EQ(bool(parsed), c.ok) << c.text;
        // A refused text has no prompts, so parsed must not be dereferenced below.
        if (!c.ok)
            continue;
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& p : *parsed)
            got.emplace_back(p.name, p.text);
        EXPECT_EQ(got, c.prompts) << c.text;
    }
}

TEST(LessonCourse, LipSyncRequestsNameFilesTheBundleHolds)
{
    for (const auto& lesson : courseLessons()) {
        const auto strings = scriptStrings(swfread::readMovie(readFile(kCourse / lessons::lessonUrl(lesson))).tags);
        const std::set<std::string> pushed(strings.begin(), strings.end());
        EXPECT_TRUE(pushed.count("LIPSYNC")) << lesson.rhyme << ": no LIPSYNC command";
        EXPECT_TRUE(pushed.count("m_LipSync")) << lesson.rhyme << ": m_LipSync never read";
        // The face says the instructions as it says the words.
        auto said = lesson.words;
        for (const std::string& prompt : lessons::lessonPrompts(lesson))
            said.push_back(prompt);
        for (const std::string& word : said) {
            // The scripts must push the bare name; the extension is added only to find the file.
            EXPECT_TRUE(pushed.count(word)) << lesson.rhyme << ": " << word << " never asked for";
            const auto file = kLipSync / (word + ".LIP");
            ASSERT_TRUE(fs::exists(file)) << file;
            const auto bytes = readFile(file);
            // Bytes 16 and 17 are read next and the codes start at 20, so a shorter file must stop
            // the test here.
            ASSERT_GE(bytes.size(), 20U) << file;
            // The number of codes is stored low byte first, and each code takes one byte from byte
            // 20 on. Bytes 0x2C 0x01 mean 300 codes and so a file of 320 bytes.
            const std::size_t count = bytes[16] | (bytes[17] << 8);
            EXPECT_EQ(bytes.size(), 20 + count) << file;
            // A code above 4 counts as an open mouth. A file without codes fails here, as there is
            // nothing to find.
            const bool opens = std::any_of(bytes.begin() + 20, bytes.end(), [](std::uint8_t c) { return c > 4; });
            EXPECT_TRUE(opens) << file << ": the mouth never opens";
            EXPECT_EQ(bytes.back(), 0) << file << ": the mouth does not shut at the end";
        }
    }
}

// The menu must push the same address that lessonUrl() gives and that the other tests open on
// disk, so a lesson that is listed and built but missing from the menu fails here.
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

// Searching the clips' scripts as well matters most for goWeb: its absence has to hold for the
// whole lesson movie, not only for its main timeline.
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
    // The accepted text has three words after each rhyme and skips a comment line. Two words are
    // too few, a capital letter is refused, and a text without lessons is a failure rather than an
    // empty list.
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
