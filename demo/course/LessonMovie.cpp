// A lesson page: three words of one rhyme, each with its picture, its spoken word and a
// face that says it, and "your turn": the child records the word and hears it back.
#include <stdexcept>

#include "Movies.h"
#include "Pictures.h"
#include "Widgets.h"
#include "swfgen/Script.h"

namespace lessons {

using namespace swfgen::script;
using swfgen::Actions;
using swfgen::Boolean;
using swfgen::Movie;
using swfgen::Op;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;

namespace {

constexpr double kMsPerFrame = 1000.0 / kFramesPerSecond;
constexpr int kFaintAlpha = 35; // a button that has nothing to do yet

const Expr kLesson = var("lesson"); // the page's own timeline, set by its first frame

std::string cardName(std::size_t i) { return "card" + std::to_string(i); }
Expr card(std::size_t i) { return member(kLesson, cardName(i)); }
Expr yes() { return lit(Boolean {true}); }
Expr no() { return lit(Boolean {false}); }

std::uint16_t defineCard(Stage& stage, std::uint16_t font, const std::string& word)
{
    Movie& movie = stage.movie();
    const Box c = wordCard(0);
    const auto glow = stage.define(
        Shape().roundedRectangle(swfgen::pixelRect(-10, -10, c.width + 20, c.height + 20), px(30), kRecordingColour));
    const auto plate
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, c.width, c.height), px(24), kCard));
    const auto picture = definePicture(movie, word);
    const auto label
        = stage.define(text(font, kWordText.width, kWordText.height, 56, kInk, swfgen::Align::Centre, word));

    // Hear: a loudspeaker. Say it: a red dot, a white square while recording. Play: two sound waves.
    const Box b = cardButton(0);
    const auto hear = defineButton(stage, font, b, kHearColour, "Hear", 20, 62);
    const auto speaker = stage.define(
        Shape().rectangle(swfgen::pixelRect(22, 22, 14, 20), kWhite).ellipse(px(44), px(32), px(10), px(20), kWhite));
    const auto say = defineButton(stage, font, b, kRecordColour, "Say it", 20, 62);
    const auto dot = stage.define(Shape().ellipse(px(b.width / 2), px(32), px(18), px(18), kWhite));
    const auto square = stage.define(Shape().rectangle(swfgen::pixelRect(b.width / 2 - 15, 17, 30, 30), kWhite));
    const auto play = defineButton(stage, font, b, kPlayColour, "Play", 20, 62);
    const auto waves = stage.define(Shape()
                                        .ellipse(px(b.width / 2 - 14), px(32), px(6), px(18), kWhite)
                                        .ellipse(px(b.width / 2 + 2), px(32), px(6), px(14), kWhite)
                                        .ellipse(px(b.width / 2 + 18), px(32), px(6), px(10), kWhite));
    const auto dotClip = defineClip(movie, {swfgen::placeObject2Tag({1, dot, {}, ""})});
    const auto squareClip = defineClip(movie, {swfgen::placeObject2Tag({1, square, {}, ""})});
    const auto glowClip = defineClip(movie, {swfgen::placeObject2Tag({1, glow, {}, ""})});

    std::uint16_t depth = 1;
    auto put = [&depth](std::uint16_t id, double x, double y, const std::string& name) {
        return swfgen::placeObject2Tag({depth++, id, at(x, y), name});
    };
    const Box hb = cardButton(0), sb = cardButton(1), pb = cardButton(2);
    return defineClip(movie,
        {
            put(glowClip, 0, 0, "glow"),
            put(plate, 0, 0, ""),
            put(picture, kPictureBox.x, kPictureBox.y, "picture"),
            put(label, kWordText.x, kWordText.y, ""),
            put(hear, hb.x, hb.y, "hear"),
            put(speaker, hb.x, hb.y, ""),
            put(say, sb.x, sb.y, "say"),
            put(dotClip, sb.x, sb.y, "dot"),
            put(squareClip, sb.x, sb.y, "square"),
            put(play, pb.x, pb.y, "play"),
            put(waves, pb.x, pb.y, ""),
        });
}

std::uint16_t defineFace(Stage& stage)
{
    Movie& movie = stage.movie();
    const auto head = stage.define(Shape().ellipse(0, 0, px(kFaceRadius), px(kFaceRadius), kFace));
    const auto eyes = stage.define(
        Shape().ellipse(px(-28), px(-22), px(9), px(11), kEye).ellipse(px(28), px(-22), px(9), px(11), kEye));
    const auto mouthShape = stage.define(Shape().ellipse(0, 0, px(kMouthRadiusX), px(kMouthRadiusY), kMouth));
    const auto mouth = defineClip(movie, {swfgen::placeObject2Tag({1, mouthShape, {}, ""})});
    return defineClip(movie,
        {
            swfgen::placeObject2Tag({1, head, {}, ""}),
            swfgen::placeObject2Tag({2, eyes, {}, ""}),
            swfgen::placeObject2Tag({3, mouth, at(kMouthX - kFaceX, kMouthY - kFaceY), "mouth"}),
        });
}

std::uint16_t defineBanner(Stage& stage, std::uint16_t font)
{
    const Box& b = kRecordingBanner;
    const auto plate
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, b.width, b.height), px(18), kRecordingColour));
    const auto words = stage.define(
        text(font, b.width, 44, 30, kWhite, swfgen::Align::Centre, "Recording! Say the word, then press Stop."));
    return defineClip(stage.movie(),
        {swfgen::placeObject2Tag({1, plate, {}, ""}), swfgen::placeObject2Tag({2, words, at(0, 14), ""})});
}

// The voice stops; the mouth rests at the next frame.
void defineStopVoice(Actions& a)
{
    setMember(a, kLesson, "stopVoice", function({}, [](Actions& f) {
        ifElse(f, member(kLesson, "speaking"),
            [](Actions& g) { evaluate(g, callMethod(member(kLesson, "voice"), "stop", {})); });
        setMember(f, kLesson, "speaking", no());
    }));
}

// say(word): asks the host for the word's lip-sync codes, then plays the word's sound.
void defineSay(Actions& a)
{
    setMember(a, kLesson, "say", function({"word"}, [](Actions& f) {
        evaluate(f, callMethod(kLesson, "stopVoice", {}));
        // Yesterday's codes must not move the mouth for this word while its own are on the way.
        setMember(f, var("_level0"), "m_LipSync", lit(swfgen::Undefined {}));
        fsCommand(f, lit("LIPSYNC"), var("word"));
        setLocal(f, "voice", construct("Sound", {member(kLesson, "voiceClip")}));
        evaluate(f, callMethod(var("voice"), "attachSound", {var("word")}));
        setMember(f, var("voice"), "onSoundComplete",
            function({}, [](Actions& g) { setMember(g, kLesson, "speaking", no()); }));
        setMember(f, kLesson, "voice", var("voice"));
        setMember(f, member(kLesson, "spokenText"), "text", var("word"));
        setMember(f, kLesson, "spokenAt", getTimer());
        setMember(f, kLesson, "speaking", yes());
        evaluate(f, callMethod(var("voice"), "start", {}));
    }));
}

// Every frame while the word plays: the code due now (one a frame from the sound's start)
// opens the mouth; otherwise it rests.
void defineMouth(Actions& a)
{
    setMember(a, kLesson, "onEnterFrame", function({}, [](Actions& f) {
        setLocal(f, "opening", lit(0));
        ifElse(f, member(kLesson, "speaking"), [](Actions& g) {
            setLocal(g, "lips", member(var("_level0"), "m_LipSync"));
            setLocal(g, "due",
                toInteger(binary(binary(getTimer(), Op::Subtract, member(kLesson, "spokenAt")), Op::Divide,
                    lit(kMsPerFrame))));
            ifElse(g, binary(var("due"), Op::Less2, member(var("lips"), "length")), [](Actions& h) {
                setLocal(h, "opening",
                    binary(callMethod(var("lips"), "charCodeAt", {var("due")}), Op::Subtract, lit(48)));
            });
        });
        setMember(f, member(member(kLesson, "face"), "mouth"), "_yscale",
            binary(lit(kMouthShutScale), Op::Add2, binary(var("opening"), Op::Multiply, lit(kMouthScalePerStep))));
    }));
}

// One recording at a time: the banner and the card's glow say it runs, its button turns to Stop.
void showRecording(Actions& a, std::size_t cards, std::ptrdiff_t recordingCard)
{
    setMember(a, member(kLesson, "banner"), "_visible", lit(Boolean {recordingCard >= 0}));
    for (std::size_t i = 0; i < cards; ++i) {
        const bool on = static_cast<std::ptrdiff_t>(i) == recordingCard;
        setMember(a, member(card(i), "glow"), "_visible", lit(Boolean {on}));
        setMember(a, member(card(i), "dot"), "_visible", lit(Boolean {!on}));
        setMember(a, member(card(i), "square"), "_visible", lit(Boolean {on}));
        setMember(a, member(member(card(i), "say"), "label"), "text", lit(on ? "Stop" : "Say it"));
    }
}

// There is one recording: Play is bright on the card whose word it holds, faint on the others.
void showRecorded(Actions& a, std::size_t cards)
{
    for (std::size_t i = 0; i < cards; ++i) {
        ifElse(
            a, binary(member(kLesson, "recordedCard"), Op::Equals2, lit(static_cast<int>(i))),
            [i](Actions& g) { setMember(g, member(card(i), "play"), "_alpha", lit(100)); },
            [i](Actions& g) { setMember(g, member(card(i), "play"), "_alpha", lit(kFaintAlpha)); });
    }
}

void defineRecording(Actions& a, std::size_t cards)
{
    setMember(a, kLesson, "recordedCard", lit(-1));
    showRecorded(a, cards);
    setMember(a, kLesson, "stopRecording", function({}, [cards](Actions& f) {
        ifElse(f, member(kLesson, "recording"), [cards](Actions& g) {
            callHost(g, "doStopRec");
            setMember(g, kLesson, "recording", no());
            setMember(g, kLesson, "recordedCard", member(kLesson, "recordingCard"));
            showRecording(g, cards, -1);
            showRecorded(g, cards);
        });
    }));
    // Leaving the page: nothing of it goes on sounding or recording.
    setMember(a, kLesson, "leave", function({}, [](Actions& f) {
        evaluate(f, callMethod(kLesson, "stopRecording", {}));
        evaluate(f, callMethod(kLesson, "stopVoice", {}));
        callHost(f, "doStopPlayRec");
        evaluate(f, callMethod(var("_level0"), "openMenu", {}));
    }));
    for (std::size_t i = 0; i < cards; ++i) {
        setMember(a, member(card(i), "say"), "onRelease", function({}, [cards, i](Actions& f) {
            ifElse(
                f, member(kLesson, "recording"),
                [](Actions& g) { evaluate(g, callMethod(kLesson, "stopRecording", {})); },
                [cards, i](Actions& g) {
                    evaluate(g, callMethod(kLesson, "stopVoice", {}));
                    callHost(g, "doStopPlayRec");
                    callHost(g, "doStartRec");
                    setMember(g, kLesson, "recording", yes());
                    // The new recording replaces the last one, whichever card made it.
                    setMember(g, kLesson, "recordingCard", lit(static_cast<int>(i)));
                    setMember(g, kLesson, "recordedCard", lit(-1));
                    showRecording(g, cards, static_cast<std::ptrdiff_t>(i));
                    showRecorded(g, cards);
                });
        }));
        setMember(a, member(card(i), "play"), "onRelease", function({}, [i](Actions& f) {
            evaluate(f, callMethod(kLesson, "stopRecording", {}));
            ifElse(f, binary(member(kLesson, "recordedCard"), Op::Equals2, lit(static_cast<int>(i))), [](Actions& g) {
                evaluate(g, callMethod(kLesson, "stopVoice", {}));
                callHost(g, "doStopPlayRec");
                callHost(g, "doPlayRec");
            });
        }));
    }
}

} // namespace

swfgen::Bytes lessonMovie(const Lesson& lesson, int index, const std::vector<swfgen::PcmSound>& voices)
{
    if (voices.size() != lesson.words.size())
        throw std::invalid_argument("a voice for every word of the lesson -" + lesson.rhyme + " expected");
    Movie movie({8, static_cast<std::int32_t>(kStageWidth), static_cast<std::int32_t>(kStageHeight - kPageTop),
        static_cast<std::uint8_t>(kFramesPerSecond), kPaper});
    Stage stage(movie);
    const auto font = stage.deviceFont("_sans");

    // The words' sounds, by the names the page's script attaches them by.
    std::vector<std::pair<std::uint16_t, std::string>> exports;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const auto id = movie.nextId();
        movie.add(swfgen::defineSoundTag(id, voices[i]));
        exports.emplace_back(id, lesson.words[i]);
    }
    movie.add(swfgen::exportAssetsTag(exports));

    stage.place(defineButton(stage, font, kMenuButton, kMenuButtonColour, "Menu", 34), at(kMenuButton.x, kMenuButton.y),
        "menuButton");
    stage.place(stage.define(
                    text(font, 300, 100, 72, kLessonColours[index], swfgen::Align::Centre, "-" + lesson.rhyme)),
        at(120, 126));
    stage.place(defineFace(stage), at(kFaceX, kFaceY), "face");
    stage.place(stage.define(text(font, kSpokenWord.width, kSpokenWord.height, 64, kInk, swfgen::Align::Left, "")),
        at(kSpokenWord.x, kSpokenWord.y), "spokenText");
    stage.place(emptyClip(movie), {}, "voiceClip");
    for (std::size_t i = 0; i < lesson.words.size(); ++i) {
        const Box c = wordCard(static_cast<int>(i));
        stage.place(defineCard(stage, font, lesson.words[i]), at(c.x, c.y), cardName(i));
    }
    stage.place(defineBanner(stage, font), at(kRecordingBanner.x, kRecordingBanner.y), "banner");

    Actions script;
    setVariable(script, "lesson", var("this"));
    setMember(script, kLesson, "speaking", no());
    setMember(script, kLesson, "recording", no());
    showRecording(script, lesson.words.size(), -1);
    defineStopVoice(script);
    defineSay(script);
    defineMouth(script);
    defineRecording(script, lesson.words.size());
    setMember(script, member(kLesson, "menuButton"), "onRelease",
        function({}, [](Actions& f) { evaluate(f, callMethod(kLesson, "leave", {})); }));
    for (std::size_t i = 0; i < lesson.words.size(); ++i) {
        const std::string word = lesson.words[i];
        const Block say = [word](Actions& f) { evaluate(f, callMethod(kLesson, "say", {lit(word)})); };
        setMember(script, member(card(i), "hear"), "onRelease", function({}, say));
        setMember(script, member(card(i), "picture"), "onRelease", function({}, say));
    }
    script.op(Op::Stop);
    movie.add(swfgen::doActionTag(script.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace lessons
