/*
 * Builds the question asked before the course ends, in two halves that meet through instance
 * names. placeByeDialog puts the clips "byeDialog" and "byeVoice" on the main movie's stage;
 * defineByeDialog emits the script that hides the dialog, opens it through _level0.askBye() and
 * answers its two buttons. The handlers call _level0.setModal and _level0.focusOn, which
 * defineKeys in Keys.cpp defines, so that script must have run before the first press.
 */
#include "ByeDialog.h"

#include "Keys.h"
#include "Prompts.h"
#include "Widgets.h"
#include "swfgen/Script.h"

namespace lessons {

using namespace swfgen::script;
using swfgen::Actions;
using swfgen::Boolean;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;

namespace {

const Expr kRoot = var("_level0");
Expr dialog() { return member(kRoot, "byeDialog"); }

// A hand that waves: the palm, four fingers spread, the thumb; white on the button.
Shape wavingHand(double cx, double cy)
{
    Shape s;
    s.roundedRectangle(swfgen::pixelRect(cx - 30, cy - 10, 60, 56), px(22), kWhite);
    // Fingers 12 wide at a step of 16 leave gaps of 4, and the last ends at cx + 30, flush with
    // the palm. The outer two sit 10 lower; the inner two end at cy, 10 inside the palm's top
    // edge, so no gap shows.
    for (int i = 0; i < 4; ++i)
        s.roundedRectangle(swfgen::pixelRect(cx - 30 + 16 * i, cy - 54 + (i == 0 || i == 3 ? 10 : 0), 12, 54), px(6),
            kWhite);
    s.polygon({{px(cx + 24), px(cy + 4)}, {px(cx + 56), px(cy - 22)}, {px(cx + 64), px(cy - 12)},
                  {px(cx + 34), px(cy + 26)}},
        kWhite);
    return s;
}

// A house: its roof, its walls, its door in the button's colour.
Shape house(double cx, double cy, Color door)
{
    // The walls start 2 above the roof's base, which closes the seam between them. The door ends
    // on the same line as the walls, cy + 54.
    return Shape()
        .polygon({{px(cx - 60), px(cy - 6)}, {px(cx), px(cy - 56)}, {px(cx + 60), px(cy - 6)}}, kWhite)
        .rectangle(swfgen::pixelRect(cx - 44, cy - 8, 88, 62), kWhite)
        .rectangle(swfgen::pixelRect(cx - 12, cy + 18, 24, 36), door);
}

// Button and picture share one clip, so a single placement and a single onRelease serve both.
std::uint16_t defineChoice(Stage& stage, std::uint16_t font, const Box& b, Color plate, const std::string& label,
    const Shape& picture)
{
    const auto button = defineButton(stage, font, b, plate, label, 32, b.height - 62);
    const auto drawing = stage.define(picture);
    return defineClip(stage.movie(),
        {swfgen::placeObject2Tag({1, button, {}, ""}), swfgen::placeObject2Tag({2, drawing, {}, ""})});
}

} // namespace

void placeByeDialog(Stage& stage, std::uint16_t font, const swfgen::PcmSound& question)
{
    swfgen::Movie& movie = stage.movie();
    const auto sound = movie.nextId();
    movie.add(swfgen::defineSoundTag(sound, question));
    movie.add(swfgen::exportAssetsTag({{sound, kByeQuestionPrompt}}));

    const Box& d = kByeDialog;
    // The dialog clip is placed at (232, 180), so the dimming starts at (-232, -180) in its
    // coordinates to cover the stage from its corner.
    const auto dim = stage.define(
        Shape().rectangle(swfgen::pixelRect(-d.x, -d.y, kStageWidth, kStageHeight), swfgen::Fill(kDimmed)));
    // A shape has no instance name for the script to address; the clip round it can be named and
    // take handlers.
    const auto shield = defineClip(movie, {swfgen::placeObject2Tag({1, dim, {}, ""})});
    const auto paper
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, d.width, d.height), px(28), kPaper));
    const auto question_text = stage.define(text(font, d.width, 70, 48, kInk, swfgen::Align::Centre, "Stop playing?"));
    const Box& y = kByeYesButton;
    const Box& s = kByeStayButton;
    // The two centres, 90 and 92, differ so that fingertips and roof ridge both start at y = 36 in
    // their buttons.
    const auto yes = defineChoice(stage, font, y, kByeYesColour, "Yes, bye!", wavingHand(y.width / 2, 90));
    const auto stay = defineChoice(stage, font, s, kByeStayColour, "No, stay", house(s.width / 2, 92, kByeStayColour));
    // The shield has the lowest depth: the buttons lie above it and still receive the mouse.
    const auto dialogClip = defineClip(movie,
        {
            swfgen::placeObject2Tag({1, shield, {}, "shield"}),
            swfgen::placeObject2Tag({2, paper, {}, ""}),
            swfgen::placeObject2Tag({3, question_text, at(0, 40), ""}),
            swfgen::placeObject2Tag({4, yes, at(y.x, y.y), "yesButton"}),
            swfgen::placeObject2Tag({5, stay, at(s.x, s.y), "stayButton"}),
        });
    stage.place(dialogClip, at(d.x, d.y), "byeDialog");
    stage.place(emptyClip(movie), {}, "byeVoice");
}

void defineByeDialog(Actions& a)
{
    // The placement does not hide the dialog; this statement does, so it belongs in the script of
    // the frame that places it.
    setMember(a, dialog(), "_visible", lit(Boolean {false}));
    // An empty handler is enough to make the shield take the mouse, which keeps presses on the
    // dimmed area from what lies beneath. The same handler would give it a hand cursor and a tab
    // stop, hence the next two settings.
    setMember(a, member(dialog(), "shield"), "onRelease", function({}, [](Actions&) {}));
    setMember(a, member(dialog(), "shield"), "useHandCursor", lit(Boolean {false}));
    setMember(a, member(dialog(), "shield"), "tabEnabled", lit(Boolean {false}));
    setTabIndex(a, member(dialog(), "yesButton"), kPanelTab + 2);
    setTabIndex(a, member(dialog(), "stayButton"), kPanelTab + 3);
    // The quiet test skips the call while the holder has no such method. setModal comes before
    // focusOn, so the rest of the course has left the tab order when the focus moves in.
    setMember(a, kRoot, "askBye", function({}, [](Actions& f) {
        // The lesson falls silent while the question is asked.
        ifElse(f, member(member(kRoot, "lessonHolder"), "quiet"),
            [](Actions& g) { evaluate(g, callMethod(member(kRoot, "lessonHolder"), "quiet", {})); });
        setMember(f, dialog(), "_visible", lit(Boolean {true}));
        evaluate(f, callMethod(kRoot, "setModal", {lit(Boolean {true})}));
        setLocal(f, "voice", construct("Sound", {member(kRoot, "byeVoice")}));
        evaluate(f, callMethod(var("voice"), "attachSound", {lit(kByeQuestionPrompt)}));
        evaluate(f, callMethod(var("voice"), "start", {}));
        // The local variable ends with this function; the stay button needs the Sound later to
        // stop it.
        setMember(f, kRoot, "byeQuestion", var("voice"));
        // The focus starts on the harmless answer: a second accidental Space or Enter goes back to
        // the course.
        focusOn(f, member(dialog(), "stayButton"));
    }));
    setMember(a, member(dialog(), "yesButton"), "onRelease", function({}, [](Actions& f) { callHost(f, "doExit"); }));
    setMember(a, member(dialog(), "stayButton"), "onRelease", function({}, [](Actions& f) {
        // The question may still be sounding when the child answers.
        evaluate(f, callMethod(member(kRoot, "byeQuestion"), "stop", {}));
        setMember(f, dialog(), "_visible", lit(Boolean {false}));
        evaluate(f, callMethod(kRoot, "setModal", {lit(Boolean {false})}));
        // Comes after setModal(false), which gives the exit button its tab stop back.
        focusOn(f, member(kRoot, "exitButton"));
    }));
}

} // namespace lessons
