/*
 * Emits the main movie's script for keyboard use: a ring drawn round the focused object, listeners
 * that decide when it shows, and the functions pages and dialogs call. Two variables on _level0
 * carry the state: byKeys, whether the keys were used last, and focused, the object that has the
 * focus. The listeners update these first and then call drawRing, which reads byKeys itself.
 * focusOn changes the player's selection, and the selection listener then redraws the ring.
 */
#include "Keys.h"

#include "Layout.h"

namespace lessons {

using namespace swfgen::script;
using swfgen::Actions;
using swfgen::Boolean;
using swfgen::Op;

namespace {

constexpr int kRingDepth = 10000; // above everything the main movie places
// The line's centre runs 5 + 6 / 2 = 8 pixels outside the bounds, which leaves 5 clear pixels
// between target and ring.
constexpr int kRingThickness = 6, kRingGap = 5;

const Expr kRoot = var("_level0");
Expr ring() { return member(kRoot, "focusRing"); }
Expr yes() { return lit(Boolean {true}); }
Expr no() { return lit(Boolean {false}); }

// _level0.drawRing(target): the ring round the target's bounds on the stage.
void defineRing(Actions& a)
{
    // Made once and redrawn from then on; drawRing clears this same clip.
    evaluate(a, callMethod(kRoot, "createEmptyMovieClip", {lit("focusRing"), lit(kRingDepth)}));
    setMember(a, kRoot, "drawRing", function({"target"}, [](Actions& f) {
        evaluate(f, callMethod(ring(), "clear", {}));
        // Hidden before the tests, so a null target or a mouse user ends with no ring.
        setMember(f, ring(), "_visible", no());
        ifElse(f, member(kRoot, "byKeys"), [](Actions& g) {
            // Equals2 also finds undefined equal to null, so a missing target draws nothing
            // either.
            ifElse(g, logicalNot(binary(var("target"), Op::Equals2, lit(swfgen::Null {}))), [](Actions& h) {
                // Bounds in _level0's coordinates, the ones the ring is drawn in, however deeply
                // the target is nested.
                setLocal(h, "b", callMethod(var("target"), "getBounds", {kRoot}));
                // Moves an edge outward by 8: an xMin of 100 gives 92, an xMax of 228 gives 236.
                const auto side = [](const char* name, int outward) {
                    return binary(member(var("b"), name), Op::Add2, lit(outward * (kRingGap + kRingThickness / 2)));
                };
                // clear() drops the line style too, so it is set again for each drawing. The
                // colour is kInk's value written as a script number; change both together.
                evaluate(h, callMethod(ring(), "lineStyle", {lit(kRingThickness), lit(int(0x1B2A49)), lit(100)}));
                evaluate(h, callMethod(ring(), "moveTo", {side("xMin", -1), side("yMin", -1)}));
                evaluate(h, callMethod(ring(), "lineTo", {side("xMax", 1), side("yMin", -1)}));
                evaluate(h, callMethod(ring(), "lineTo", {side("xMax", 1), side("yMax", 1)}));
                evaluate(h, callMethod(ring(), "lineTo", {side("xMin", -1), side("yMax", 1)}));
                evaluate(h, callMethod(ring(), "lineTo", {side("xMin", -1), side("yMin", -1)}));
                setMember(h, ring(), "_visible", yes());
            });
        });
    }));
}

// The keys in use: the ring shows the focus; the mouse in use: the ring goes, and so does
// the player's own highlight.
void defineInputListeners(Actions& a)
{
    setMember(a, kRoot, "byKeys", no());
    setMember(a, kRoot, "focused", lit(swfgen::Null {}));
    setLocal(a, "keys", construct("Object", {}));
    // byKeys is set before the redraw because drawRing tests it. The first key thus brings up the
    // ring round whatever already has the focus.
    setMember(a, var("keys"), "onKeyDown", function({}, [](Actions& f) {
        setMember(f, kRoot, "byKeys", yes());
        evaluate(f, callMethod(kRoot, "drawRing", {member(kRoot, "focused")}));
    }));
    evaluate(a, callMethod(var("Key"), "addListener", {var("keys")}));
    setLocal(a, "mouse", construct("Object", {}));
    // The test keeps ordinary mouse movement from redrawing anything. focused is left alone, so
    // the next key shows the ring where it was.
    const Block byMouse = [](Actions& f) {
        ifElse(f, member(kRoot, "byKeys"), [](Actions& g) {
            setMember(g, kRoot, "byKeys", no());
            evaluate(g, callMethod(kRoot, "drawRing", {lit(swfgen::Null {})}));
        });
    };
    setMember(a, var("mouse"), "onMouseDown", function({}, byMouse));
    setMember(a, var("mouse"), "onMouseMove", function({}, byMouse));
    evaluate(a, callMethod(var("Mouse"), "addListener", {var("mouse")}));
    setLocal(a, "selection", construct("Object", {}));
    // Runs for Tab, the arrows and Selection.setFocus alike; now is null when the focus is
    // dropped, which hides the ring.
    setMember(a, var("selection"), "onSetFocus", function({"was", "now"}, [](Actions& f) {
        setMember(f, kRoot, "focused", var("now"));
        evaluate(f, callMethod(kRoot, "drawRing", {var("now")}));
    }));
    evaluate(a, callMethod(var("Selection"), "addListener", {var("selection")}));
}

} // namespace

// Once one object on screen has a tabIndex, the player leaves out those without, so a new button
// needs an index to be reached by Tab.
void setTabIndex(Actions& a, const Expr& target, int index) { setMember(a, target, "tabIndex", lit(index)); }

void defineKeys(Actions& a)
{
    defineRing(a);
    defineInputListeners(a);
    // A page that replaces another must not leave the focus on what is hidden now: Space
    // would press it again.
    setMember(a, kRoot, "focusOn", function({"target"}, [](Actions& f) {
        // With the mouse in use, null takes the focus away from the old page's object.
        ifElse(
            f, member(kRoot, "byKeys"),
            [](Actions& g) { evaluate(g, callMethod(var("Selection"), "setFocus", {var("target")})); },
            [](Actions& g) { evaluate(g, callMethod(var("Selection"), "setFocus", {lit(swfgen::Null {})})); });
    }));
    // While a panel or a dialog is open, Tab and the arrows stay among its own buttons.
    setMember(a, kRoot, "setModal", function({"on"}, [](Actions& f) {
        // tabChildren takes a holder's whole content out of the tab order; the two title buttons
        // are switched singly. Nothing counts nested calls: one setModal(false) frees everything.
        // The focus itself does not move, so callers follow up with focusOn.
        setLocal(f, "free", logicalNot(var("on")));
        setMember(f, member(kRoot, "menuHolder"), "tabChildren", var("free"));
        setMember(f, member(kRoot, "lessonHolder"), "tabChildren", var("free"));
        setMember(f, member(kRoot, "parentsButton"), "tabEnabled", var("free"));
        setMember(f, member(kRoot, "exitButton"), "tabEnabled", var("free"));
    }));
}

// Goes through _level0, so a page movie loaded into the main one can emit the same call.
void focusOn(Actions& a, const Expr& target) { evaluate(a, callMethod(var("_level0"), "focusOn", {target})); }

} // namespace lessons
