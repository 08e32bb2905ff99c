// The main movie of the lesson course: the title band with the exit button, the holders the
// menu and the lessons are loaded into from the container, and the parents' corner.
#include "ByeDialog.h"
#include "Keys.h"
#include "Movies.h"
#include "Widgets.h"
#include "swfgen/Script.h"

namespace lessons {

using namespace swfgen::script;
using swfgen::Actions;
using swfgen::Movie;
using swfgen::Op;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;

namespace {

const std::string kMenuUrl = "data/wrapper/swf/Menu.swf";

// The panel that the parents' corner opens: the web page, and a way to close it. Its
// background takes the clicks, so that nothing under it is pressed by mistake.
std::uint16_t defineParentsPanel(Stage& stage, std::uint16_t font)
{
    const Box& p = kParentsPanel;
    const auto background
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(0, 0, p.width, p.height), px(18), kInk));
    // Inset by 4 pixels on each side, with a corner radius smaller by 2, so a rim of kInk stays
    // visible round the white.
    const auto paper
        = stage.define(Shape().roundedRectangle(swfgen::pixelRect(4, 4, p.width - 8, p.height - 8), px(16), kWhite));
    // A bare shape cannot have event handlers in ActionScript, so the background is wrapped in a
    // clip; defineParentsCorner gives that clip its handler.
    const auto shield = defineClip(stage.movie(), {swfgen::placeObject2Tag({1, background, {}, ""})});
    const auto heading = stage.define(text(font, p.width, 40, 28, kInk, swfgen::Align::Centre, "For parents"));
    const auto note = stage.define(text(font, p.width, 30, 18, kInk, swfgen::Align::Centre, "Opens your web browser"));
    const auto web = defineButton(stage, font, kWebButton, kWebColour, "Our web page", 28);
    const auto close = defineButton(stage, font, kCloseButton, kCloseColour, "Close", 28);
    // The first number is the depth, and higher depths lie on top: the shield at 1 is under both
    // buttons, so they still get their own presses. defineParentsCorner finds the parts by the
    // instance names given here.
    return defineClip(stage.movie(),
        {
            swfgen::placeObject2Tag({1, shield, {}, "shield"}),
            swfgen::placeObject2Tag({2, paper, {}, ""}),
            swfgen::placeObject2Tag({3, heading, at(0, 24), ""}),
            swfgen::placeObject2Tag({4, note, at(0, 76), ""}),
            swfgen::placeObject2Tag({5, web, at(kWebButton.x, kWebButton.y), "webButton"}),
            swfgen::placeObject2Tag({6, close, at(kCloseButton.x, kCloseButton.y), "closeButton"}),
        });
}

// object[name], the name computed.
Expr memberNamed(const Expr& object, const Expr& name)
{
    // Both expressions are captured by value, as the returned one runs after this call has ended.
    // GetMember takes the name from the top of the stack and the object from below it, so the
    // object has to be pushed first.
    return [object, name](Actions& a) {
        object(a);
        name(a);
        a.op(Op::GetMember);
    };
}

void defineNavigation(Actions& a)
{
    const Expr root = var("_root");
    // openLesson(url, card): the lesson page replaces the menu, and focuses its first picture
    // once it is there; openMenu(): back again, to the card of the lesson left.
    setMember(a, root, "openLesson", function({"url", "card"}, [root](Actions& f) {
        // Kept on _root for openMenu, which joins it to "card": a lesson opened with card 1
        // returns the focus to menuHolder.card1.
        setMember(f, root, "lessonCard", var("card"));
        // The focus is dropped before the menu is hidden, so that it does not stay on a card
        // nobody can see.
        focusOn(f, lit(swfgen::Null {}));
        setMember(f, member(root, "menuHolder"), "_visible", lit(swfgen::Boolean {false}));
        evaluate(f, callMethod(member(root, "lessonHolder"), "loadMovie", {var("url")}));
    }));
    setMember(a, root, "openMenu", function({}, [root](Actions& f) {
        // Unloading empties the holder but leaves the clip itself, so the next openLesson can load
        // into it again. The menu was only hidden, so its cards are there to take the focus at
        // once.
        evaluate(f, callMethod(member(root, "lessonHolder"), "unloadMovie", {}));
        setMember(f, member(root, "menuHolder"), "_visible", lit(swfgen::Boolean {true}));
        focusOn(f, memberNamed(member(root, "menuHolder"), concat({lit("card"), member(root, "lessonCard")})));
    }));
}

void defineParentsCorner(Actions& a)
{
    const Expr root = var("_root");
    const Expr panel = member(root, "parentsPanel");
    // The panel is on the stage from the first frame, so the script has to hide it until
    // parentsButton is released.
    setMember(a, panel, "_visible", lit(swfgen::Boolean {false}));
    // An empty handler is enough: a clip with onRelease takes the mouse events over its area. It
    // would also show the hand cursor and join the tab order like a button, which the next two
    // settings prevent.
    setMember(a, member(panel, "shield"), "onRelease", function({}, [](Actions&) {}));
    setMember(a, member(panel, "shield"), "useHandCursor", lit(swfgen::Boolean {false}));
    setMember(a, member(panel, "shield"), "tabEnabled", lit(swfgen::Boolean {false}));
    setTabIndex(a, member(panel, "webButton"), kPanelTab);
    setTabIndex(a, member(panel, "closeButton"), kPanelTab + 1);
    setMember(a, member(root, "parentsButton"), "onRelease", function({}, [root, panel](Actions& f) {
        setMember(f, panel, "_visible", lit(swfgen::Boolean {true}));
        evaluate(f, callMethod(root, "setModal", {lit(swfgen::Boolean {true})}));
        focusOn(f, member(panel, "webButton"));
    }));
    // A C++ block that writes its actions into whichever function it is called for, so both
    // buttons of the panel close it in the same way and give the focus back to parentsButton.
    const Block closePanel = [root, panel](Actions& f) {
        setMember(f, panel, "_visible", lit(swfgen::Boolean {false}));
        evaluate(f, callMethod(root, "setModal", {lit(swfgen::Boolean {false})}));
        focusOn(f, member(root, "parentsButton"));
    };
    setMember(a, member(panel, "webButton"), "onRelease", function({}, [closePanel](Actions& f) {
        callHost(f, "goWeb", {kParentsWebPage});
        closePanel(f);
    }));
    setMember(a, member(panel, "closeButton"), "onRelease", function({}, closePanel));
}

} // namespace

swfgen::Bytes mainMovie(const swfgen::PcmSound& byeQuestion)
{
    Movie movie({8, static_cast<std::int32_t>(kStageWidth), static_cast<std::int32_t>(kStageHeight),
        static_cast<std::uint8_t>(kFramesPerSecond), kPaper});
    Stage stage(movie);
    const auto font = stage.deviceFont("_sans");

    stage.place(stage.define(Shape().rectangle(rectOf(kTitle), kTitleBand)));
    stage.place(stage.define(text(font, kTitle.width, 60, 42, kInk, swfgen::Align::Centre, "Rhyme Rockets")), at(0, 8));
    // Both holders sit at the same spot below the title and start empty; openLesson and openMenu
    // see to it that just one of them shows a page.
    stage.place(emptyClip(movie), at(0, kPageTop), "menuHolder");
    stage.place(emptyClip(movie), at(0, kPageTop), "lessonHolder");
    stage.place(defineButton(stage, font, kExitButton, kExitColour, "Bye!", 30), at(kExitButton.x, kExitButton.y),
        "exitButton");
    stage.place(defineButton(stage, font, kParentsButton, kParentsColour, "Parents", 20),
        at(kParentsButton.x, kParentsButton.y), "parentsButton");
    stage.place(defineParentsPanel(stage, font), at(kParentsPanel.x, kParentsPanel.y), "parentsPanel");
    placeByeDialog(stage, font, byeQuestion);

    Actions script;
    defineKeys(script);
    defineNavigation(script);
    setTabIndex(script, member(var("_root"), "parentsButton"), kParentsTab);
    setTabIndex(script, member(var("_root"), "exitButton"), kByeTab);
    // askBye is looked up when the button is released, not when this handler is attached, so it
    // need not exist yet at this point.
    setMember(script, member(var("_root"), "exitButton"), "onRelease",
        function({}, [](Actions& f) { evaluate(f, callMethod(var("_level0"), "askBye", {})); }));
    defineByeDialog(script);
    defineParentsCorner(script);
    // Requested after defineNavigation has put openLesson on _root, since the menu's cards call
    // it.
    evaluate(script, callMethod(member(var("_root"), "menuHolder"), "loadMovie", {lit(kMenuUrl)}));
    script.op(Op::Stop);
    // A DoAction tag belongs to the frame that the next ShowFrame ends, so the script goes in
    // after the placements and before showFrame.
    movie.add(swfgen::doActionTag(script.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace lessons
