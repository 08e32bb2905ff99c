// The lesson menu: one large card a lesson, its rhyme, its words and the first word's picture.
#include "Keys.h"
#include "Movies.h"
#include "Pictures.h"
#include "Widgets.h"
#include "swfgen/Script.h"

namespace lessons {

using namespace swfgen::script;
using swfgen::Actions;
using swfgen::Movie;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;

namespace {

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    // The separator goes before each word but the first: cat, hat and bat become "cat  hat  bat",
    // with two spaces between.
    for (const std::string& w : words)
        out += (out.empty() ? "" : "  ") + w;
    return out;
}

std::uint16_t defineCard(Stage& stage, std::uint16_t font, const Lesson& lesson, int index)
{
    const Box card = menuCard(index);
    // The index is not checked here and must stay within kLessonColours; parseLessons lets through
    // at most kMostLessons lessons.
    const Color colour = kLessonColours[index];
    Movie& movie = stage.movie();
    const auto plate
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, card.width, card.height), px(28), colour));
    // Spans 150 to 340 down the card. The picture, 160 high and placed at 165, ends at 325, which
    // leaves 15 pixels above and below it.
    const auto window
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(24, 150, card.width - 48, 190), px(20), kWhite));
    const auto rhyme = stage.define(text(font, card.width, 110, 84, kWhite, swfgen::Align::Centre, "-" + lesson.rhyme));
    const auto words
        = stage.define(text(font, card.width, 50, 32, kWhite, swfgen::Align::Centre, joined(lesson.words)));
    const auto go = stage.define(text(font, card.width, 44, 28, kWhite, swfgen::Align::Centre, "Let's go!"));
    // Needs at least one word, which parseLessons ensures, and throws if that word has no picture.
    const auto picture = definePicture(movie, lesson.words.front());
    // Positions are relative to the card's own corner. The window's depth is below the picture's,
    // or the white would cover it; 200 is the width of the picture's box, so the picture is
    // centred.
    return defineClip(movie,
        {
            swfgen::placeObject2Tag({1, plate, {}, ""}),
            swfgen::placeObject2Tag({2, rhyme, at(0, 24), ""}),
            swfgen::placeObject2Tag({3, window, {}, ""}),
            swfgen::placeObject2Tag({4, picture, at((card.width - 200) / 2, 165), ""}),
            swfgen::placeObject2Tag({5, words, at(0, 360), ""}),
            swfgen::placeObject2Tag({6, go, at(0, 430), ""}),
        });
}

} // namespace

swfgen::Bytes menuMovie(const std::vector<Lesson>& lessons)
{
    // Shorter than the main stage by kPageTop, because the main movie's menuHolder starts that far
    // down.
    Movie movie({8, static_cast<std::int32_t>(kStageWidth), static_cast<std::int32_t>(kStageHeight - kPageTop),
        static_cast<std::uint8_t>(kFramesPerSecond), kPaper});
    Stage stage(movie);
    const auto font = stage.deviceFont("_sans");
    stage.place(stage.define(text(font, kStageWidth, 60, 40, kInk, swfgen::Align::Centre, "Pick a rhyme!")), at(0, 20));
    Actions script;
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        const int index = static_cast<int>(i);
        const Box card = menuCard(index);
        // The main movie's openMenu builds the same name from the index passed to openLesson, so
        // the two have to change together.
        const std::string name = "card" + std::to_string(i);
        stage.place(defineCard(stage, font, lessons[i], index), at(card.x, card.y), name);
        // The menu is loaded into the main movie, whose openLesson puts the lesson in its place.
        const std::string url = lessonUrl(lessons[i]);
        // The address and index are written into the script as constants, so each card carries its
        // own.
        setMember(script, var(name), "onRelease", function({}, [url, index](Actions& f) {
            evaluate(f, callMethod(var("_level0"), "openLesson", {lit(url), lit(index)}));
        }));
        setTabIndex(script, var(name), 1 + index);
    }
    // card0 exists only if there is a lesson; parseLessons refuses an empty list.
    focusOn(script, var("card0"));
    script.op(swfgen::Op::Stop);
    movie.add(swfgen::doActionTag(script.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace lessons
