// The main movie: one large button for every command the application understands, the two
// movie areas filled from the content container, and a face that speaks the lip-sync codes.
#include <string>
#include <vector>

#include "Movies.h"
#include "Palette.h"
#include "swfgen/Script.h"
#include "swfgen/Stage.h"

namespace board {

using namespace swfgen::script;
using swfgen::Actions;
using swfgen::Movie;
using swfgen::Op;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;
using swfgen::TextField;
using swfgen::Translation;

namespace {

const std::string kArrow = " -> "; // the player's device font has no arrow glyph
// The part from data/ on, in upper case, is what the content tests use as a movie's key in the
// container index, so a name changed here needs its container entry changed too.
const std::string kMenuUrl = "data/wrapper/swf/Menu.swf";
const std::string kRocketUrl = "data/wrapper/swf/Rocket.swf";
const std::string kWebUrl = "https://example.org/phonics";
constexpr int kMsPerMouthPosition = 100;

// The three ways a button acts: a call through ExternalInterface that returns an answer, an
// FSCommand that is sent without one, and a movie loaded into a clip.
enum class Kind { FunctionCall, FsCommand, LoadRocket };

// The name and argument go to the host; for LoadRocket they stay empty, since handler() uses fixed
// texts there. Column and row count from 0 and choose the button's cell.
struct Command {
    std::string label; // what the child reads
    std::string detail; // what the command is, in small print
    Kind kind;
    std::string name;
    std::string argument; // empty: none
    int column, row;
    swfgen::Color color;
};

// The table is built on the first call and lives until the program ends, so the handlers may hold
// references to its rows. A row's index is also its button's number, as in button0 for Exit.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"Exit", "doExit", Kind::FunctionCall, "doExit", "", 0, 0, kWindowButton},
        {"Window", "doMinimize", Kind::FunctionCall, "doMinimize", "", 1, 0, kWindowButton},
        {"Full screen", "doMaximize", Kind::FunctionCall, "doMaximize", "", 2, 0, kWindowButton},
        {"Web page", "goWeb", Kind::FunctionCall, "goWeb", kWebUrl, 3, 0, kWindowButton},
        {"Record", "doStartRec", Kind::FunctionCall, "doStartRec", "", 0, 1, kRecordButton},
        {"Stop recording", "doStopRec", Kind::FunctionCall, "doStopRec", "", 1, 1, kRecordButton},
        {"Play", "doPlayRec", Kind::FunctionCall, "doPlayRec", "", 2, 1, kRecordButton},
        {"Stop playing", "doStopPlayRec", Kind::FunctionCall, "doStopPlayRec", "", 3, 1, kRecordButton},
        {"Delete recording", "resetRec", Kind::FunctionCall, "resetRec", "", 0, 2, kLipSyncButton},
        {"Say hello", "LIPSYNC hello", Kind::FsCommand, "LIPSYNC", "hello", 1, 2, kLipSyncButton},
        {"Say rocket", "LIPSYNC rocket", Kind::FsCommand, "LIPSYNC", "rocket", 2, 2, kLipSyncButton},
        {"Exit (FS)", "FS doExit", Kind::FsCommand, "doExit", "", 3, 2, kLipSyncButton},
        {"Rocket!", "Rocket.swf", Kind::LoadRocket, "", "", 0, 3, kMovieButton},
        {"Say nothing", "LIPSYNC missing", Kind::FsCommand, "LIPSYNC", "missing", 1, 3, kMovieButton},
    };
    return table;
}

swfgen::Rect rectOf(const Box& b) { return swfgen::pixelRect(b.x, b.y, b.width, b.height); }
Translation at(double x, double y) { return {px(x), px(y)}; }

// Only the width and height of BOX count. The field starts at its own origin, and its position is
// given when it is placed.
TextField text(std::uint16_t font, const Box& box, int sizePx, swfgen::Color color, swfgen::Align align,
    const std::string& initial)
{
    TextField f;
    f.bounds = swfgen::pixelRect(0, 0, box.width, box.height);
    f.fontId = font;
    f.fontSizePx = sizePx;
    f.color = color;
    f.align = align;
    f.text = initial;
    return f;
}

// What pressing the button does, as the body of its onRelease handler.
void handler(Actions& a, const Command& c)
{
    const Expr root = var("_root");
    switch (c.kind) {
    case Kind::FunctionCall: {
        // The function's name is the first argument of call(). An empty argument is left out, so
        // the host gets none rather than an empty string.
        std::vector<Expr> args {lit(c.name)};
        if (!c.argument.empty())
            args.push_back(lit(c.argument));
        setLocal(a, "answer", callMethod(path("flash.external.ExternalInterface"), "call", args));
        const std::string shown = c.argument.empty() ? c.name : c.name + " " + c.argument;
        evaluate(a, callMethod(root, "show", {concat({lit(shown + kArrow), var("answer")})}));
        break;
    }
    case Kind::FsCommand: {
        if (c.name == "LIPSYNC") {
            // Forget the last text, so that the same text arriving again starts the mouth again.
            setMember(a, var("_level0"), "m_LipSync", lit(swfgen::Undefined {}));
            // The frame handler compares these two: with both undefined it sees no change until
            // the host sets a text. Clearing m_LipSync alone would itself count as a new text.
            // Both are cleared before the command goes out, so that a text set in reply is not
            // wiped.
            setMember(a, root, "lipsSeen", lit(swfgen::Undefined {}));
        }
        // A getURL to an FSCommand: address is how a movie sends an fscommand() to its host; the
        // target field carries the argument.
        a.getUrl("FSCommand:" + c.name, c.argument);
        const std::string shown = c.argument.empty() ? "FS " + c.name : "FS " + c.name + " " + c.argument;
        evaluate(a, callMethod(root, "show", {lit(shown + kArrow + "sent")}));
        break;
    }
    case Kind::LoadRocket:
        // loadMovie() only starts the loading, and what arrives replaces the clip's content, so
        // the line shown can say no more than "loading".
        evaluate(a, callMethod(member(root, "rocketHolder"), "loadMovie", {lit(kRocketUrl)}));
        evaluate(a, callMethod(root, "show", {lit("Rocket.swf" + kArrow + "loading")}));
        break;
    }
}

std::uint16_t defineButton(Stage& stage, std::uint16_t font, const Command& c)
{
    const Box size {0, 0, kButtonWidth, kButtonHeight};
    const auto plate = stage.define(Shape().roundedRectangle(rectOf(size), px(18), c.color));
    const auto label
        = stage.define(text(font, Box {0, 0, kButtonWidth, 40}, 26, kWhite, swfgen::Align::Centre, c.label));
    const auto detail
        = stage.define(text(font, Box {0, 0, kButtonWidth, 24}, 15, kWhite, swfgen::Align::Centre, c.detail));
    // The sprite's tag is added after its three parts, because a character has to be defined
    // before another one can place it.
    const auto id = stage.movie().nextId();
    stage.movie().add(swfgen::defineSpriteTag(id,
        {
            swfgen::placeObject2Tag({1, plate, {}, ""}),
            swfgen::placeObject2Tag({2, label, at(0, 8), ""}),
            swfgen::placeObject2Tag({3, detail, at(0, 46), ""}),
            swfgen::showFrameTag(),
        }));
    return id;
}

std::uint16_t emptyClip(Movie& movie)
{
    const auto id = movie.nextId();
    movie.add(swfgen::defineSpriteTag(id, {swfgen::showFrameTag()}));
    return id;
}

// show(line): the status bar says what the last command did; the player's log gets it too.
void defineShow(Actions& a)
{
    // Set on _root because the button handlers and the frame handler call it from there.
    setMember(a, var("_root"), "show", function({"line"}, [](Actions& f) {
        setMember(f, member(var("_root"), "statusText"), "text", var("line"));
        trace(f, var("line"));
    }));
}

// Every frame: pick up a new m_LipSync text from the host, then open the mouth by the code
// due now, one code every 100 ms from the text's arrival.
void defineLipSyncPlayer(Actions& a)
{
    const Expr root = var("_root");
    setMember(a, root, "onEnterFrame", function({}, [root](Actions& f) {
        setLocal(f, "lips", member(var("_level0"), "m_LipSync"));
        // The comparison is strict and undefined equals undefined, so nothing is announced before
        // the first text arrives.
        ifElse(f, logicalNot(binary(var("lips"), Op::StrictEquals, member(root, "lipsSeen"))), [root](Actions& g) {
            setMember(g, root, "lipsSeen", var("lips"));
            setMember(g, root, "lipsStart", getTimer());
            setMember(g, member(root, "lipText"), "text", concat({lit("m_LipSync: "), var("lips")}));
            evaluate(g, callMethod(root, "show", {concat({lit("LIPSYNC" + kArrow + "m_LipSync = "), var("lips")})}));
            // Sends the text back to the host, as a command such as "m_LipSync=012" with an empty
            // argument.
            fsCommand(g, concat({lit("m_LipSync="), var("lips")}), lit(""));
        });
        // The index of the code due: 250 ms after the text came, 250 / 100 gives 2, the third
        // code.
        setLocal(f, "due",
            toInteger(binary(binary(getTimer(), Op::Subtract, member(root, "lipsStart")), Op::Divide,
                lit(kMsPerMouthPosition))));
        setLocal(f, "opening", lit(0));
        // Past the last code, or with no text at all, the condition does not hold and the opening
        // stays 0.
        ifElse(f, binary(var("due"), Op::Less2, member(var("lips"), "length")), [](Actions& g) {
            // 48 is the code of the character "0", so "7" gives 55 - 48 = 7.
            const Expr code = binary(callMethod(var("lips"), "charCodeAt", {var("due")}), Op::Subtract, lit(48));
            setLocal(g, "opening", binary(code, Op::Modulo, lit(10)));
        });
        // The height in percent: 15 for opening 0, which leaves a thin closed mouth, and 15 + 4 *
        // 20 = 95 for opening 4.
        setMember(f, member(root, "mouth"), "_yscale",
            binary(lit(15), Op::Add2, binary(var("opening"), Op::Multiply, lit(20))));
    }));
}

} // namespace

// Builds a movie of one frame: first the pictures from back to front, then one script that finds
// the clips and text fields by the names given when they were placed, then the frame itself. A
// name changed in a place() call must be changed in the script as well.
swfgen::Bytes mainMovie()
{
    Movie movie({8, static_cast<std::int32_t>(kStageWidth), static_cast<std::int32_t>(kStageHeight), 20, kSky});
    Stage stage(movie);
    const auto font = stage.deviceFont("_sans");

    stage.place(stage.define(Shape().rectangle(rectOf(kTitle), kTitleBand)));
    stage.place(stage.define(text(font, Box {0, 0, kTitle.width, 56}, 40, kInk, swfgen::Align::Centre,
                    "Rhyme Rockets \xE2\x80\x94 test course")),
        at(0, 10));

    // The contained movies load into empty clips above grey placeholders.
    for (const Box* area : {&kMenuArea, &kRocketArea}) {
        stage.place(stage.define(Shape().rectangle(rectOf(*area), kPlaceholder)));
    }
    stage.place(stage.define(text(font, Box {0, 0, kMenuArea.width, 30}, 20, kInk, swfgen::Align::Centre,
                    "Menu.swf is loading...")),
        at(kMenuArea.x, kMenuArea.centreY() - 15));
    stage.place(stage.define(text(font, Box {0, 0, kRocketArea.width, 30}, 20, kInk, swfgen::Align::Centre,
                    "Press Rocket! to load Rocket.swf")),
        at(kRocketArea.x, kRocketArea.centreY() - 15));
    stage.place(emptyClip(movie), at(kMenuArea.x, kMenuArea.y), "menuHolder");
    stage.place(emptyClip(movie), at(kRocketArea.x, kRocketArea.y), "rocketHolder");

    // The face.
    stage.place(stage.define(Shape().roundedRectangle(rectOf(kFacePanel), px(20), kWhite)));
    stage.place(
        stage.define(Shape().ellipse(px(kFaceCentreX), px(kFaceCentreY), px(kFaceRadius), px(kFaceRadius), kFace)));
    stage.place(stage.define(Shape()
                                 .ellipse(px(kFaceCentreX - 32), px(kFaceCentreY - 25), px(10), px(12), kEye)
                                 .ellipse(px(kFaceCentreX + 32), px(kFaceCentreY - 25), px(10), px(12), kEye)));
    // Drawn around 0,0, so that scaling opens the mouth evenly up and down from its centre.
    const auto mouthShape = stage.define(Shape().ellipse(0, 0, px(kMouthRadiusX), px(kMouthRadiusY), kMouth));
    // A bare shape cannot be reached by a script; the sprite around it can have a name and take
    // _yscale.
    const auto mouthId = movie.nextId();
    movie.add(
        swfgen::defineSpriteTag(mouthId, {swfgen::placeObject2Tag({1, mouthShape, {}, ""}), swfgen::showFrameTag()}));
    stage.place(mouthId, at(kMouthCentreX, kMouthCentreY), "mouth");
    stage.place(stage.define(text(font, Box {0, 0, kFacePanel.width - 20, 30}, 20, kInk, swfgen::Align::Centre,
                    "m_LipSync: (none yet)")),
        at(kFacePanel.x + 10, kFacePanel.y + kFacePanel.height - 40), "lipText");

    stage.place(stage.define(Shape().roundedRectangle(rectOf(kStatusBar), px(12), kWhite)));
    stage.place(stage.define(text(font, Box {0, 0, kStatusBar.width - 20, 34}, 24, kInk, swfgen::Align::Left,
                    "Press a button!")),
        at(kStatusBar.x + 10, kStatusBar.y + 6), "statusText");

    // The number in the name ties a button to its row; the loop that sets the handlers below has
    // to count the same way.
    for (std::size_t i = 0; i < commands().size(); ++i) {
        const Command& c = commands()[i];
        const Box box = buttonBox(c.column, c.row);
        stage.place(defineButton(stage, font, c), at(box.x, box.y), "button" + std::to_string(i));
    }

    Actions script;
    defineShow(script);
    for (std::size_t i = 0; i < commands().size(); ++i) {
        const Command& c = commands()[i];
        setMember(script, member(var("_root"), "button" + std::to_string(i)), "onRelease",
            function({}, [&c](Actions& f) { handler(f, c); }));
    }
    defineLipSyncPlayer(script);
    evaluate(script, callMethod(member(var("_root"), "menuHolder"), "loadMovie", {lit(kMenuUrl)}));
    // Holds the playhead on the single frame. onEnterFrame still runs on a stopped clip, so the
    // mouth goes on moving.
    script.op(Op::Stop);
    // The actions belong to the frame that the next showFrame() closes, so they have to be added
    // before it.
    movie.add(swfgen::doActionTag(script.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace board
