// A lesson page: three words of one rhyme, each with its picture, its spoken word and a
// face that says it, and "your turn": the child records the word and hears it back.
#include <stdexcept>

#include "Keys.h"
#include "Movies.h"
#include "Pictures.h"
#include "Prompts.h"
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

// 50 ms at 20 frames a second; moveMouth divides by it to find the lip-sync code that is due.
constexpr double kMsPerFrame = 1000.0 / kFramesPerSecond;
constexpr int kFaintAlpha = 35; // a button that has nothing to do yet
// A recording ends by itself after this long: time for a word, and a forgotten Stop
// does not record (and play back) a minute of silence.
constexpr int kLongestRecordingMs = 5000;
constexpr int kAfterPlaybackMs = 300; // the praise waits for the recording's last sound
// Leaves 48 pixels on either side in the 776 wide banner.
constexpr double kTimeLeftWidth = 680;

// Looked up by name when a handler runs, so code whose "this" is a button or a Sound still reaches
// the page.
const Expr kLesson = var("lesson"); // the page's own timeline, set by its first frame

// Placement and script both take the instance name from here, so the two cannot drift apart.
std::string cardName(std::size_t i) { return "card" + std::to_string(i); }
Expr card(std::size_t i) { return member(kLesson, cardName(i)); }
Expr yes() { return lit(Boolean {true}); }
Expr no() { return lit(Boolean {false}); }
// Emits the milliseconds since the getTimer value kept in the named page variable, worked out when
// the script runs.
Expr since(const std::string& clock) { return binary(getTimer(), Op::Subtract, member(kLesson, clock)); }
void showSpoken(Actions& a, const Expr& word) { setMember(a, member(kLesson, "spokenText"), "text", word); }
// speak(names, then): the sounds one after the other, the face saying each, then then().
void speak(Actions& a, const std::vector<std::string>& names, const Expr& then = lit(swfgen::Undefined {}))
{
    // The names become a literal array in the script, a fresh one at each run, so sayNext may
    // empty it.
    std::vector<Expr> items;
    items.reserve(names.size());
    for (const std::string& n : names)
        items.push_back(lit(n));
    evaluate(a, callMethod(kLesson, "speak", {construct("Array", items), then}));
}

std::uint16_t defineCard(Stage& stage, std::uint16_t font, const std::string& word)
{
    Movie& movie = stage.movie();
    // Used for its size alone, which is the same for the three cards; lessonMovie places the clip.
    const Box c = wordCard(0);
    // Ten pixels larger than the plate on each side and placed beneath it, so what shows is a red
    // rim.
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
    // The dot and the square share the centre (40, 32), so the sign changes in place when
    // recording starts.
    const auto dot = stage.define(Shape().ellipse(px(b.width / 2), px(32), px(18), px(18), kWhite));
    const auto square = stage.define(Shape().rectangle(swfgen::pixelRect(b.width / 2 - 15, 17, 30, 30), kWhite));
    const auto play = defineButton(stage, font, b, kPlayColour, "Play", 20, 62);
    const auto waves = stage.define(Shape()
                                        .ellipse(px(b.width / 2 - 14), px(32), px(6), px(18), kWhite)
                                        .ellipse(px(b.width / 2 + 2), px(32), px(6), px(14), kWhite)
                                        .ellipse(px(b.width / 2 + 18), px(32), px(6), px(10), kWhite));
    // The script switches these three on and off through _visible, which needs a named clip and
    // not a bare shape.
    const auto dotClip = defineClip(movie, {swfgen::placeObject2Tag({1, dot, {}, ""})});
    const auto squareClip = defineClip(movie, {swfgen::placeObject2Tag({1, square, {}, ""})});
    const auto glowClip = defineClip(movie, {swfgen::placeObject2Tag({1, glow, {}, ""})});

    std::uint16_t depth = 1;
    // Each call takes the next depth. The calls below stand in a braced list, which C++ evaluates
    // from left to right, so the list's order is the stacking order: glow at 1, plate at 2, the
    // button signs above their buttons.
    auto put = [&depth](std::uint16_t id, double x, double y, const std::string& name) {
        return swfgen::placeObject2Tag({depth++, id, at(x, y), name});
    };
    const Box hb = cardButton(0), sb = cardButton(1), pb = cardButton(2);
    // The names given here are those the handlers, showRecording, showRecorded and defineTabOrder
    // look up.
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
    // Drawn round (0, 0), so placing the clip at kFaceX, kFaceY centres the face there.
    const auto head = stage.define(Shape().ellipse(0, 0, px(kFaceRadius), px(kFaceRadius), kFace));
    const auto eyes = stage.define(
        Shape().ellipse(px(-28), px(-22), px(9), px(11), kEye).ellipse(px(28), px(-22), px(9), px(11), kEye));
    const auto mouthShape = stage.define(Shape().ellipse(0, 0, px(kMouthRadiusX), px(kMouthRadiusY), kMouth));
    // The ellipse is centred on the clip's origin, so _yscale opens the mouth up and down equally
    // from its middle.
    const auto mouth = defineClip(movie, {swfgen::placeObject2Tag({1, mouthShape, {}, ""})});
    // At rest the face smiles: the mouth's lower half, its upper half covered by the face.
    const auto smileShape = stage.define(Shape()
                                             .ellipse(0, 0, px(kMouthRadiusX), px(kMouthRadiusY), kMouth)
                                             .ellipse(0, px(-7), px(kMouthRadiusX + 4), px(kMouthRadiusY - 2), kFace));
    // The mouth's ellipse spans y from -16 to 16 and the face-coloured one from -21 to 7, so a
    // crescent between 7 and 16 remains at the middle.
    const auto smile = defineClip(movie, {swfgen::placeObject2Tag({1, smileShape, {}, ""})});
    // Mouth and smile lie on the same spot; moveMouth shows one and hides the other.
    return defineClip(movie,
        {
            swfgen::placeObject2Tag({1, head, {}, ""}),
            swfgen::placeObject2Tag({2, eyes, {}, ""}),
            swfgen::placeObject2Tag({3, mouth, at(kMouthX - kFaceX, kMouthY - kFaceY), "mouth"}),
            swfgen::placeObject2Tag({4, smile, at(kMouthX - kFaceX, kMouthY - kFaceY), "smile"}),
        });
}

std::uint16_t defineBanner(Stage& stage, std::uint16_t font)
{
    const Box& b = kRecordingBanner;
    const auto plate
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, b.width, b.height), px(18), kRecordingColour));
    const auto words = stage.define(
        text(font, b.width, 44, 28, kWhite, swfgen::Align::Centre, "Recording! Say the word. It stops by itself."));
    // The time left, shrinking to nothing when the recording ends by itself.
    const auto bar = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, kTimeLeftWidth, 8), px(4), kWhite));
    const auto timeLeft = defineClip(stage.movie(), {swfgen::placeObject2Tag({1, bar, {}, ""})});
    return defineClip(stage.movie(),
        {swfgen::placeObject2Tag({1, plate, {}, ""}), swfgen::placeObject2Tag({2, words, at(0, 8), ""}),
            swfgen::placeObject2Tag({3, timeLeft, at((b.width - kTimeLeftWidth) / 2, 54), "timeLeft"})});
}

// The voice stops, and what was to follow it; the mouth rests at the next frame.
void defineStopVoice(Actions& a)
{
    // Emptying queue and then is what cancels a sequence: a stop during "Your turn!" also drops
    // the waiting startCapture. A praiseAt of 0 means no praise is due.
    setMember(a, kLesson, "stopVoice", function({}, [](Actions& f) {
        // voice does not exist until the first sound; speaking is true only after sayOne has set
        // it.
        ifElse(f, member(kLesson, "speaking"),
            [](Actions& g) { evaluate(g, callMethod(member(kLesson, "voice"), "stop", {})); });
        setMember(f, kLesson, "speaking", no());
        setMember(f, kLesson, "queue", construct("Array", {}));
        setMember(f, kLesson, "then", lit(swfgen::Undefined {}));
        setMember(f, kLesson, "praiseAt", lit(0));
    }));
}

// sayOne(name): asks the host for the sound's lip-sync codes, then plays it; at its end the
// next of the queue, or what was to follow.
void defineSay(Actions& a)
{
    setMember(a, kLesson, "sayOne", function({"name"}, [](Actions& f) {
        // Yesterday's codes must not move the mouth for this sound while its own are on the way.
        setMember(f, var("_level0"), "m_LipSync", lit(swfgen::Undefined {}));
        // The codes are read from _level0.m_LipSync and may arrive after the sound has started.
        // Until then moveMouth finds no length to compare with and keeps the mouth shut.
        fsCommand(f, lit("LIPSYNC"), var("name"));
        setLocal(f, "voice", construct("Sound", {member(kLesson, "voiceClip")}));
        // The name is an export name: a word of the lesson or one of the prompts that lessonMovie
        // exports.
        evaluate(f, callMethod(var("voice"), "attachSound", {var("name")}));
        // Set before start. It clears speaking first, so the face smiles again if nothing follows.
        setMember(f, var("voice"), "onSoundComplete", function({}, [](Actions& g) {
            setMember(g, kLesson, "speaking", no());
            evaluate(g, callMethod(kLesson, "sayNext", {}));
        }));
        // Kept on the page for stopVoice, which runs after this function's locals are gone.
        setMember(f, kLesson, "voice", var("voice"));
        // The zero point for the lip-sync codes, so it is taken right before the start.
        setMember(f, kLesson, "spokenAt", getTimer());
        setMember(f, kLesson, "speaking", yes());
        evaluate(f, callMethod(var("voice"), "start", {}));
    }));
    setMember(a, kLesson, "sayNext", function({}, [](Actions& f) {
        ifElse(
            f, binary(lit(0), Op::Less2, member(member(kLesson, "queue"), "length")),
            [](Actions& g) {
                // shift removes the name it returns, so the queue shrinks by one with each sound
                // and the other branch is reached in the end.
                evaluate(g, callMethod(kLesson, "sayOne", {callMethod(member(kLesson, "queue"), "shift", {})}));
            },
            [](Actions& g) {
                // Copied and cleared before the call: the function called may itself use speak and
                // set a new follow-up, which clearing afterwards would wipe out.
                setLocal(g, "then", member(kLesson, "then"));
                setMember(g, kLesson, "then", lit(swfgen::Undefined {}));
                ifElse(g, var("then"), [](Actions& h) { evaluate(h, call("then", {})); });
            });
    }));
    // With two names, sayOne plays the first, its onSoundComplete calls sayNext, which plays the
    // second; at that one's end the queue is empty and then() runs.
    setMember(a, kLesson, "speak", function({"names", "then"}, [](Actions& f) {
        // Must come first: stopVoice empties queue and then, and would otherwise throw away the
        // new ones.
        evaluate(f, callMethod(kLesson, "stopVoice", {}));
        setMember(f, kLesson, "queue", var("names"));
        setMember(f, kLesson, "then", var("then"));
        evaluate(f, callMethod(kLesson, "sayNext", {}));
    }));
}

// Every frame while a sound plays: the code due now (one a frame from the sound's start)
// opens the mouth; otherwise the face smiles.
void defineMouth(Actions& a)
{
    setMember(a, kLesson, "moveMouth", function({}, [](Actions& f) {
        // Zero stands unless a code is found, which covers silence, codes not yet here and a sound
        // longer than its codes.
        setLocal(f, "opening", lit(0));
        ifElse(f, member(kLesson, "speaking"), [](Actions& g) {
            setLocal(g, "lips", member(var("_level0"), "m_LipSync"));
            // Whole frames since the start: 120 ms / 50 gives 2, the third code.
            setLocal(g, "due", toInteger(binary(since("spokenAt"), Op::Divide, lit(kMsPerFrame))));
            ifElse(g, binary(var("due"), Op::Less2, member(var("lips"), "length")), [](Actions& h) {
                // Codes are digits, and 48 is the character code of "0": the digit "3" gives an
                // opening of 3.
                setLocal(h, "opening",
                    binary(callMethod(var("lips"), "charCodeAt", {var("due")}), Op::Subtract, lit(48)));
            });
        });
        const Expr face = member(kLesson, "face");
        // An opening of 3 gives 15 + 3 * 14 = 57 percent; 0 gives the shut mouth's 15.
        setMember(f, member(face, "mouth"), "_yscale",
            binary(lit(kMouthShutScale), Op::Add2, binary(var("opening"), Op::Multiply, lit(kMouthScalePerStep))));
        setMember(f, member(face, "mouth"), "_visible", member(kLesson, "speaking"));
        setMember(f, member(face, "smile"), "_visible", logicalNot(member(kLesson, "speaking")));
    }));
}

// Every frame: the recording's time left, its end by itself; the praise once the child's
// recording has played.
void defineClocks(Actions& a)
{
    setMember(a, kLesson, "watchClocks", function({}, [](Actions& f) {
        ifElse(f, member(kLesson, "capturing"), [](Actions& g) {
            // capturedAt is set when the microphone opens, so the spoken prompt does not use up
            // the child's time.
            setLocal(g, "left", binary(lit(kLongestRecordingMs), Op::Subtract, since("capturedAt")));
            // After 2000 ms, 3000 are left and the bar stands at 60 percent.
            setMember(g, member(member(kLesson, "banner"), "timeLeft"), "_xscale",
                binary(binary(var("left"), Op::Multiply, lit(100)), Op::Divide, lit(kLongestRecordingMs)));
            ifElse(g, binary(var("left"), Op::Less2, lit(0)), [](Actions& h) {
                // Stops before it speaks, so the time-up prompt is not recorded. stopRecording
                // also clears capturing, so this branch runs once per recording.
                evaluate(h, callMethod(kLesson, "stopRecording", {}));
                speak(h, {kTimeUpPrompt});
            });
        });
        ifElse(f, binary(lit(0), Op::Less2, member(kLesson, "praiseAt")), [](Actions& g) {
            // Looked at once a frame, so the praise can start up to about a frame late.
            ifElse(g, binary(member(kLesson, "praiseAt"), Op::Less2, getTimer()), [](Actions& h) {
                setMember(h, kLesson, "praiseAt", lit(0));
                speak(h, {kPraisePrompt});
            });
        });
    }));
    // Frame events go on although the page's playhead is stopped, so these two run for as long as
    // the page is there.
    setMember(a, kLesson, "onEnterFrame", function({}, [](Actions& f) {
        evaluate(f, callMethod(kLesson, "moveMouth", {}));
        evaluate(f, callMethod(kLesson, "watchClocks", {}));
    }));
}

// One recording at a time: the banner and the card's glow say it runs, its button turns to Stop.
void showRecording(Actions& a, std::size_t cards, std::ptrdiff_t recordingCard)
{
    // The card number is known while the script is being built, so plain constants are emitted,
    // with no test at run time. A recordingCard of -1 matches no card and gives the resting state.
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
    // Here the script itself compares, because stopRecording is one function for the whole page
    // and learns the card at run time. The faint look does not disable the button; its handler
    // checks recordedCard again.
    for (std::size_t i = 0; i < cards; ++i) {
        ifElse(
            a, binary(member(kLesson, "recordedCard"), Op::Equals2, lit(static_cast<int>(i))),
            [i](Actions& g) { setMember(g, member(card(i), "play"), "_alpha", lit(100)); },
            [i](Actions& g) { setMember(g, member(card(i), "play"), "_alpha", lit(kFaintAlpha)); });
    }
}

// recording is true from the press on Say it until the stop; capturing only while the microphone
// is open, after the prompt. recordingCard is the card being recorded, and recordedCard the one
// whose word can be played, or -1 for none.
void defineRecording(Actions& a, const Lesson& lesson)
{
    const std::size_t cards = lesson.words.size();
    setMember(a, kLesson, "recordedCard", lit(-1));
    setMember(a, kLesson, "capturing", no());
    showRecorded(a, cards);
    // The microphone opens once "Your turn!" has been said, so that it is not recorded.
    setMember(a, kLesson, "startCapture", function({}, [](Actions& f) {
        // Runs as the follow-up of the turn prompt. capturedAt is what watchClocks and recordedMs
        // count from.
        callHost(f, "doStartRec");
        setMember(f, kLesson, "capturing", yes());
        setMember(f, kLesson, "capturedAt", getTimer());
    }));
    setMember(a, kLesson, "stopRecording", function({}, [cards](Actions& f) {
        // Does nothing when no recording is under way, so other handlers may call it without
        // asking first.
        ifElse(f, member(kLesson, "recording"), [cards](Actions& g) {
            ifElse(
                g, member(kLesson, "capturing"),
                [](Actions& h) {
                    // The microphone was open: close it, then keep the length for the praise and
                    // the card for Play.
                    callHost(h, "doStopRec");
                    setMember(h, kLesson, "recordedMs", since("capturedAt"));
                    setMember(h, kLesson, "recordedCard", member(kLesson, "recordingCard"));
                },
                [](Actions& h) { evaluate(h, callMethod(kLesson, "stopVoice", {})); });
            // Cleared after the branch above has read it. showRecorded comes last because it reads
            // the recordedCard just set.
            setMember(g, kLesson, "capturing", no());
            setMember(g, kLesson, "recording", no());
            showRecording(g, cards, -1);
            showRecorded(g, cards);
        });
    }));
    // A dialog over the page, or leaving it: nothing of it goes on sounding or recording.
    setMember(a, kLesson, "quiet", function({}, [](Actions& f) {
        // Covers the three sources of sound in turn: the microphone, the page's own voice with its
        // pending praise, and the host's playback of the child's recording.
        evaluate(f, callMethod(kLesson, "stopRecording", {}));
        evaluate(f, callMethod(kLesson, "stopVoice", {}));
        callHost(f, "doStopPlayRec");
    }));
    setMember(a, kLesson, "leave", function({}, [](Actions& f) {
        // Silences the page before the main movie is asked to open the menu.
        evaluate(f, callMethod(kLesson, "quiet", {}));
        evaluate(f, callMethod(var("_level0"), "openMenu", {}));
    }));
    setMember(a, kLesson, "startPlayback", function({}, [](Actions& f) {
        callHost(f, "doPlayRec");
        // The end of the playback is reckoned from the recording's length: started at 20000 with
        // 1500 ms recorded, the praise is due at 21800.
        setMember(f, kLesson, "praiseAt",
            binary(getTimer(), Op::Add2, binary(member(kLesson, "recordedMs"), Op::Add2, lit(kAfterPlaybackMs))));
    }));
    for (std::size_t i = 0; i < cards; ++i) {
        const std::string word = lesson.words[i];
        setMember(a, member(card(i), "say"), "onRelease", function({}, [cards, i, word](Actions& f) {
            // The button is a switch. While a recording runs, Say it on a different card also just
            // stops it; a further press starts that card's own.
            ifElse(
                f, member(kLesson, "recording"),
                [](Actions& g) { evaluate(g, callMethod(kLesson, "stopRecording", {})); },
                [cards, i, word](Actions& g) {
                    evaluate(g, callMethod(kLesson, "stopVoice", {}));
                    callHost(g, "doStopPlayRec");
                    // Set before the prompt is spoken, so a second press during the prompt counts
                    // as Stop.
                    setMember(g, kLesson, "recording", yes());
                    // The new recording replaces the last one, whichever card made it.
                    setMember(g, kLesson, "recordingCard", lit(static_cast<int>(i)));
                    // Turns Play faint on the three cards at once. If the child stops during the
                    // prompt, it stays so, and there is nothing to play.
                    setMember(g, kLesson, "recordedCard", lit(-1));
                    showRecording(g, cards, static_cast<std::ptrdiff_t>(i));
                    showRecorded(g, cards);
                    // Full during the prompt; watchClocks begins to shrink it once capturing is
                    // true.
                    setMember(g, member(member(kLesson, "banner"), "timeLeft"), "_xscale", lit(100));
                    showSpoken(g, lit(word));
                    // startCapture is handed over as a value, not called; sayNext calls it when
                    // the prompt has ended.
                    speak(g, {turnPrompt(word)}, member(kLesson, "startCapture"));
                });
        }));
        setMember(a, member(card(i), "play"), "onRelease", function({}, [i, word](Actions& f) {
            // Ends a running recording first. If it was this card's and the microphone was open,
            // recordedCard is now this card, so the test below passes and the word plays at once.
            evaluate(f, callMethod(kLesson, "stopRecording", {}));
            ifElse(f, binary(member(kLesson, "recordedCard"), Op::Equals2, lit(static_cast<int>(i))),
                [word](Actions& g) {
                    // A playback still running from an earlier press would sound over the prompt.
                    callHost(g, "doStopPlayRec");
                    showSpoken(g, lit(word));
                    speak(g, {kListenToYouPrompt}, member(kLesson, "startPlayback"));
                });
        }));
    }
}

// Tab and the arrows: the cards first, each picture, Hear, Say it, Play, then Menu.
void defineTabOrder(Actions& a, std::size_t cards)
{
    // The order here is the order of the stops, and the array must hold kCardTabStops names.
    const char* stops[] = {"picture", "hear", "say", "play"};
    // Card 0 takes 1 to 4 and card 2 takes 9 to 12, right before Menu's 13. A fourth card would
    // run into that number.
    for (std::size_t i = 0; i < cards; ++i)
        for (int s = 0; s < kCardTabStops; ++s)
            setTabIndex(a, member(card(i), stops[s]), 1 + static_cast<int>(i) * kCardTabStops + s);
    setTabIndex(a, member(kLesson, "menuButton"), kLessonMenuTab);
}

} // namespace

// voices[i] belongs to lesson.words[i]; a differing count throws. index picks from the three
// kLessonColours without a check, so it must be 0 to 2.
swfgen::Bytes lessonMovie(const Lesson& lesson, int index, const std::vector<swfgen::PcmSound>& voices,
    const std::vector<NamedSound>& prompts)
{
    if (voices.size() != lesson.words.size())
        throw std::invalid_argument("a voice for every word of the lesson -" + lesson.rhyme + " expected");
    // The page is 768 - 72 = 696 high, because it is shown below the title band.
    Movie movie({8, static_cast<std::int32_t>(kStageWidth), static_cast<std::int32_t>(kStageHeight - kPageTop),
        static_cast<std::uint8_t>(kFramesPerSecond), kPaper});
    Stage stage(movie);
    const auto font = stage.deviceFont("_sans");

    // The words' sounds, by the names the page's script attaches them by.
    std::vector<std::pair<std::uint16_t, std::string>> exports;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const auto id = movie.nextId();
        movie.add(swfgen::defineSoundTag(id, voices[i]));
        // Word and prompt sounds share one set of names, and attachSound finds them by it, so a
        // word must not equal a prompt's name.
        exports.emplace_back(id, lesson.words[i]);
    }
    for (const NamedSound& prompt : prompts) {
        const auto id = movie.nextId();
        movie.add(swfgen::defineSoundTag(id, prompt.sound));
        exports.emplace_back(id, prompt.name);
    }
    // The sounds are defined before the tag that names their ids.
    movie.add(swfgen::exportAssetsTag(exports));

    stage.place(defineButton(stage, font, kMenuButton, kMenuButtonColour, "Menu", 34), at(kMenuButton.x, kMenuButton.y),
        "menuButton");
    stage.place(stage.define(
                    text(font, 300, 100, 72, kLessonColours[index], swfgen::Align::Centre, "-" + lesson.rhyme)),
        at(120, 126));
    stage.place(defineFace(stage), at(kFaceX, kFaceY), "face");
    // Empty at first; showSpoken fills it by its name.
    stage.place(stage.define(text(font, kSpokenWord.width, kSpokenWord.height, 64, kInk, swfgen::Align::Left, "")),
        at(kSpokenWord.x, kSpokenWord.y), "spokenText");
    stage.place(emptyClip(movie), {}, "voiceClip");
    for (std::size_t i = 0; i < lesson.words.size(); ++i) {
        const Box c = wordCard(static_cast<int>(i));
        stage.place(defineCard(stage, font, lesson.words[i]), at(c.x, c.y), cardName(i));
    }
    stage.place(defineBanner(stage, font), at(kRecordingBanner.x, kRecordingBanner.y), "banner");

    Actions script;
    // Must be the first statement: the rest of the script reaches the page through this variable.
    setVariable(script, "lesson", var("this"));
    // Starting values for what stopVoice, moveMouth and the Say it handler test before the first
    // sound or recording.
    setMember(script, kLesson, "speaking", no());
    setMember(script, kLesson, "recording", no());
    setMember(script, kLesson, "queue", construct("Array", {}));
    // Hides the banner, the glows and the squares, which are placed visible, before the first
    // frame is shown.
    showRecording(script, lesson.words.size(), -1);
    defineStopVoice(script);
    defineSay(script);
    defineMouth(script);
    defineClocks(script);
    defineRecording(script, lesson);
    defineTabOrder(script, lesson.words.size());
    setMember(script, member(kLesson, "menuButton"), "onRelease",
        function({}, [](Actions& f) { evaluate(f, callMethod(kLesson, "leave", {})); }));
    for (std::size_t i = 0; i < lesson.words.size(); ++i) {
        const std::string word = lesson.words[i];
        // Hear and the picture share this block: the word appears in writing, then the listen
        // prompt and the word are spoken.
        const Block hear = [word](Actions& f) {
            showSpoken(f, lit(word));
            speak(f, {kListenPrompt, word});
        };
        setMember(script, member(card(i), "hear"), "onRelease", function({}, hear));
        setMember(script, member(card(i), "picture"), "onRelease", function({}, hear));
    }
    // On entering: the lesson's name, aloud; the keys start at the first picture.
    speak(script, {lessonPrompt(lesson)});
    // Moves the focus to the picture when the keys are in use, and otherwise clears it; the main
    // movie decides.
    focusOn(script, member(card(0), "picture"));
    script.op(Op::Stop);
    // Added before showFrame, so the script runs in the frame that places the clips it names.
    movie.add(swfgen::doActionTag(script.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace lessons
