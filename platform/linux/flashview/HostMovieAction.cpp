#include "platform/linux/flashview/HostMovieAction.h"

#include "swfgen/Actions.h"

#include "platform/linux/flashview/PageContract.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace platform::linux_flashview {

const std::string& hostVariableFunctionName()
{
    static const std::string name
        = std::string(page_contract::page_global::kHost) + "." + std::string(page_contract::page_global::kHostVariable);
    return name;
}

namespace {

using swfgen::Op;
using Code = swfgen::Actions;

// ASSetPropFlags' bit for "SWF version 8 and later only".
constexpr std::int32_t kVersion8Flag = 0x1000;
constexpr std::int32_t kDontEnumFlag = 0x1;

// One value per push, so that each expression stands on its own.
Code& pushString(Code& c, std::string_view text) { return c.push({std::string(text)}); }
Code& get(Code& c, std::string_view name) { return pushString(c, name).op(Op::GetVariable); }
Code& getMember(Code& c, std::string_view name) { return pushString(c, name).op(Op::GetMember); }
// Runs SKIPPED unless the value on the stack is true.
Code& unlessTrue(Code& c, const Code& skipped)
{
    auto end = c.newLabel();
    return c.ifTrue(end).append(skipped).bind(end);
}
// An anonymous function with named parameters (its locals live in its
// activation, so functions defined inside it see them): left on the stack.
Code& function(Code& c, const std::vector<std::string>& parameters, const Code& body)
{
    return c.defineFunction("", parameters, body);
}

using Expr = std::function<void(Code&)>;

Expr string(std::string_view text)
{
    return [text](Code& c) { pushString(c, text); };
}
Expr integer(std::int32_t number)
{
    return [number](Code& c) { c.push({number}); };
}
Expr variable(std::string_view name)
{
    return [name](Code& c) { get(c, name); };
}

void pushArguments(Code& c, const std::vector<Expr>& arguments)
{
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
        (*argument)(c);
    c.push({int(arguments.size())});
}

// OBJECT.METHOD(ARGUMENTS); an empty METHOD calls OBJECT itself.
Expr callMethod(Expr object, std::string_view method, std::vector<Expr> arguments)
{
    return [=](Code& c) {
        pushArguments(c, arguments);
        object(c);
        if (method.empty())
            c.push({swfgen::Undefined {}});
        else
            pushString(c, method);
        c.op(Op::CallMethod);
    };
}

Expr callFunction(std::string_view name, std::vector<Expr> arguments)
{
    return [=](Code& c) {
        pushArguments(c, arguments);
        pushString(c, name).op(Op::CallFunction);
    };
}

void statement(Code& c, const Expr& expression)
{
    expression(c);
    c.op(Op::Pop);
}

Expr setPropFlags(Expr object, std::string_view properties, std::int32_t set, std::int32_t clear)
{
    return callFunction("ASSetPropFlags", {std::move(object), string(properties), integer(set), integer(clear)});
}

// function (name, value) { _level0[name] = value.substr(1); }
// The host sends each value behind one character: the player hands an
// empty string over as null, and a value that is never empty arrives as it
// is. The parameters live in registers so that no variable name the host
// passes can collide with them.
Code setVariableFunction()
{
    Code body;
    get(body, "_level0").push({swfgen::Register {1}});
    body.push({1}).push({1}).push({swfgen::Register {2}});
    pushString(body, "substr").op(Op::CallMethod);
    body.op(Op::SetMember);

    Code function;
    function.defineFunction2InRegisters("", {"name", "value"}, body);
    return function;
}

// ASSetPropFlags(_level0, NAME, 0, DontEnum): the live variable NAME is
// listed by the movie's for..in from now on, as a variable the host set is.
Code showVariable(const Expr& name)
{
    Code show;
    statement(show, callFunction("ASSetPropFlags", {variable("_level0"), name, integer(0), integer(kDontEnumFlag)}));
    return show;
}

// function (name) { ASSetPropFlags(_level0, name, 0, DontEnum); }, the
// callback by which the page shows a live variable once the host has set it
// (the value itself waits in the page until the movie reads it). The name in
// a register, as the setter's.
Code showVariableFunction()
{
    Code function;
    function.defineFunction2InRegisters("", {"name"}, showVariable([](Code& c) { c.push({swfgen::Register {1}}); }));
    return function;
}

// (function (ei, name) {
//     var slot;
//     _level0.addProperty(name,
//         function () { var news = ei.call(HOST, name, true);
//                       if (news != null) { slot = news.substr(1); SHOW; } return slot; },
//         function (value) { ei.call(HOST, name, false); slot = value; SHOW; });
//     ASSetPropFlags(_level0, name, DontEnum, 0);
// })
// Hidden from for..in until it has a value (from the host, or the movie's
// own): a plain player has no such variable before.
Code liveVariableFunction()
{
    auto askHost = [](bool take) {
        return callMethod(variable("ei"), "call",
            {string(hostVariableFunctionName()), variable("name"),
                [take](Code& c) { c.push({swfgen::Boolean {take}}); }});
    };
    const Code show = showVariable(variable("name"));

    Code take;
    pushString(take, "slot");
    callMethod(variable("news"), "substr", {integer(1)})(take);
    take.op(Op::SetVariable);
    take.append(show);
    Code getter;
    pushString(getter, "news");
    askHost(true)(getter);
    getter.op(Op::DefineLocal);
    get(getter, "news").push({swfgen::Null {}}).op(Op::Equals2);
    unlessTrue(getter, take);
    get(getter, "slot").op(Op::Return);

    Code setter;
    statement(setter, askHost(false));
    get(pushString(setter, "slot"), "value").op(Op::SetVariable);
    setter.append(show);

    Code body;
    pushString(body, "slot").push({swfgen::Undefined {}}).op(Op::DefineLocal);
    statement(body,
        callMethod(variable("_level0"), "addProperty",
            {variable("name"), [getter](Code& c) { function(c, {}, getter); },
                [setter](Code& c) { function(c, {"value"}, setter); }}));
    statement(body,
        callFunction("ASSetPropFlags", {variable("_level0"), variable("name"), integer(kDontEnumFlag), integer(0)}));
    Code live;
    function(live, {"ei", "name"}, body);
    return live;
}

// this == _level0
void isThisLevelZero(Code& c)
{
    get(c, "this");
    get(c, "_level0").op(Op::Equals2);
}

// Math.max(0, LOADED - EXTRA): what of the movie without the action is loaded.
Expr loadedWithout(Expr loaded, std::int32_t extra)
{
    return callMethod(variable("Math"), "max", {integer(0), [loaded, extra](Code& c) {
                                                    loaded(c);
                                                    integer(extra)(c);
                                                    c.op(Op::Subtract);
                                                }});
}

// The player's own three functions, kept in the action's locals.
constexpr std::string_view kOwnTotal = "total";
constexpr std::string_view kOwnLoaded = "loaded";
constexpr std::string_view kOwnProgress = "progress";

Code& prototypeOf(Code& c, std::string_view name) { return getMember(get(c, name), "prototype"); }

// MovieClip.prototype.getBytesTotal = total; ... MovieClipLoader.prototype.getProgress = progress;
// The player's own functions back in their places (which keep their flags).
Code restoreOwnFunctions()
{
    Code c;
    for (const auto& [owner, name, own] :
        {std::tuple {"MovieClip", "getBytesTotal", kOwnTotal}, std::tuple {"MovieClip", "getBytesLoaded", kOwnLoaded},
            std::tuple {"MovieClipLoader", "getProgress", kOwnProgress}}) {
        pushString(prototypeOf(c, owner), name);
        get(c, own).op(Op::SetMember);
    }
    return c;
}

// Leaves the player's answer ANSWER to the caller, and the player's own
// functions in their places, unless level 0 still holds this movie (its
// length as the player counts it, the file with the action): the doctored
// movie's replacements go with it, at the first call after another movie
// took level 0.
void unlessLevelZeroIsTheDoctoredMovie(Code& c, std::int32_t doctored, std::string_view answer)
{
    auto stays = c.newLabel();
    callMethod(variable(kOwnTotal), "call", {variable("_level0")})(c);
    integer(doctored)(c);
    c.op(Op::Equals2).ifTrue(stays);
    c.append(restoreOwnFunctions());
    get(c, answer).op(Op::Return);
    c.bind(stays);
}

// Whether TARGET names level 0 as the player reads it, decided without a
// call into the movie (eval or a conversion would run a getter or a
// toString of the movie's): a clip that is _level0, a number the player
// truncates to 0, or a string that is level 0's path. Leaves the answer in
// the local "zero".
Code isTargetLevelZero()
{
    Code c;
    auto decided = c.newLabel();
    auto notClip = c.newLabel();
    auto notNumber = c.newLabel();
    pushString(c, "zero").push({swfgen::Boolean {false}}).op(Op::DefineLocal);
    pushString(c, "kind");
    get(c, "target").op(Op::TypeOf).op(Op::DefineLocal);
    // A clip: compared as an object is, by identity.
    get(c, "kind");
    pushString(c, "movieclip").op(Op::StrictEquals).op(Op::Not).ifTrue(notClip);
    pushString(c, "zero");
    get(c, "target");
    get(c, "_level0").op(Op::Equals2).op(Op::SetVariable);
    c.jump(decided).bind(notClip);
    get(c, "kind");
    pushString(c, "number").op(Op::StrictEquals).op(Op::Not).ifTrue(notNumber);
    pushString(c, "zero");
    get(c, "target").op(Op::ToInteger).push({0}).op(Op::Equals2).op(Op::SetVariable);
    c.jump(decided).bind(notNumber);
    get(c, "kind");
    pushString(c, "string").op(Op::StrictEquals).op(Op::Not).ifTrue(decided);
    // "_level0" anywhere; "_root" and "/" where the root is level 0.
    pushString(c, "zero");
    get(c, "target");
    pushString(c, "_level0").op(Op::StrictEquals).op(Op::SetVariable);
    get(c, "zero").ifTrue(decided);
    get(c, "_root");
    get(c, "_level0").op(Op::Equals2).op(Op::Not).ifTrue(decided);
    for (const char* root : {"_root", "/"}) {
        pushString(c, "zero");
        get(c, "target");
        pushString(c, root).op(Op::StrictEquals).op(Op::SetVariable);
        get(c, "zero").ifTrue(decided);
    }
    c.bind(decided);
    return c;
}

// Level 0's size as the movie without the action would see it, wherever the
// movie asks (the player counts the file it was given): getBytesTotal and
// getBytesLoaded of MovieClip.prototype (so that _level0's, _root's and
// calls of the prototype's own function all answer it, and _level0 owns no
// property a plain player's lacks) and MovieClipLoader's getProgress of
// level 0 (by the clip, its path or its number). The replaced functions keep
// the built-in ones' place and flags, call the player's own with what they
// were given, and put the player's own back once another movie holds
// level 0.
void reportOriginalSize(Code& c, const HostMovieActionOptions& options)
{
    constexpr auto kMost = std::uint32_t(std::numeric_limits<std::int32_t>::max());
    const std::uint32_t originalLength = options.originalLength;
    const std::uint32_t doctoredLength = options.doctoredLength;
    if (originalLength > kMost || doctoredLength > kMost || doctoredLength < originalLength
        || options.originalFileSize > kMost)
        return;
    const auto original = std::int32_t(originalLength);
    const auto originalFile = std::int32_t(options.originalFileSize);
    const auto doctored = std::int32_t(doctoredLength);
    const std::int32_t extra = doctored - original;
    auto ownCall = [](std::string_view function) { return callMethod(variable(function), "call", {variable("this")}); };
    pushString(c, kOwnTotal);
    getMember(prototypeOf(c, "MovieClip"), "getBytesTotal");
    c.op(Op::DefineLocal);
    pushString(c, kOwnLoaded);
    getMember(prototypeOf(c, "MovieClip"), "getBytesLoaded");
    c.op(Op::DefineLocal);
    pushString(c, kOwnProgress);
    getMember(prototypeOf(c, "MovieClipLoader"), "getProgress");
    c.op(Op::DefineLocal);

    // function () { var t = total.call(this); UNLESS DOCTORED return t;
    //     if (this == _level0) return ORIGINAL; return t; }
    Code total;
    pushString(total, "t");
    ownCall(kOwnTotal)(total);
    total.op(Op::DefineLocal);
    unlessLevelZeroIsTheDoctoredMovie(total, doctored, "t");
    auto totalEnd = total.newLabel();
    isThisLevelZero(total);
    total.op(Op::Not).ifTrue(totalEnd);
    integer(original)(total);
    total.op(Op::Return).bind(totalEnd);
    get(total, "t").op(Op::Return);

    // function () { var l = loaded.call(this); UNLESS DOCTORED return l;
    //     if (this == _level0) return Math.max(0, l - EXTRA); return l; }
    Code loaded;
    pushString(loaded, "l");
    ownCall(kOwnLoaded)(loaded);
    loaded.op(Op::DefineLocal);
    unlessLevelZeroIsTheDoctoredMovie(loaded, doctored, "l");
    auto loadedEnd = loaded.newLabel();
    isThisLevelZero(loaded);
    loaded.op(Op::Not).ifTrue(loadedEnd);
    loadedWithout(variable("l"), extra)(loaded);
    loaded.op(Op::Return).bind(loadedEnd);
    get(loaded, "l").op(Op::Return);

    // function (target) { var p = progress.apply(this, arguments); UNLESS DOCTORED return p;
    //     if (TARGET IS LEVEL ZERO) p.bytesLoaded = p.bytesTotal = FILE SIZE; return p; }
    // Every argument goes to the player's own function as it was given, and
    // first: whatever of the movie's the player itself runs for it runs once.
    Code progress;
    pushString(progress, "p");
    callMethod(variable(kOwnProgress), "apply", {variable("this"), variable("arguments")})(progress);
    progress.op(Op::DefineLocal);
    unlessLevelZeroIsTheDoctoredMovie(progress, doctored, "p");
    progress.append(isTargetLevelZero());
    // The player gives the file's length as both, loaded and total.
    auto progressEnd = progress.newLabel();
    get(progress, "zero").op(Op::Not).ifTrue(progressEnd);
    for (const char* field : {"bytesLoaded", "bytesTotal"}) {
        pushString(get(progress, "p"), field);
        integer(originalFile)(progress);
        progress.op(Op::SetMember);
    }
    progress.bind(progressEnd);
    get(progress, "p").op(Op::Return);

    function(pushString(prototypeOf(c, "MovieClip"), "getBytesTotal"), {}, total).op(Op::SetMember);
    function(pushString(prototypeOf(c, "MovieClip"), "getBytesLoaded"), {}, loaded).op(Op::SetMember);
    function(pushString(prototypeOf(c, "MovieClipLoader"), "getProgress"), {"target"}, progress).op(Op::SetMember);
    auto prototypeExpr = [](std::string_view name) { return [name](Code& d) { prototypeOf(d, name); }; };
    statement(c, setPropFlags(prototypeExpr("MovieClip"), "getBytesTotal,getBytesLoaded", kDontEnumFlag, 0));
    statement(c, setPropFlags(prototypeExpr("MovieClipLoader"), "getProgress", kDontEnumFlag, 0));
}

} // namespace

Bytes hostMovieAction(const HostMovieActionOptions& options)
{
    const Code live = liveVariableFunction();

    Code body; // of function (ei)
    statement(body, setPropFlags(variable("_global"), "flash", kVersion8Flag, 0));
    statement(body, setPropFlags(variable("ei"), "addCallback", 0, kVersion8Flag));
    const Code setter = setVariableFunction();
    statement(body,
        callMethod(variable("ei"), "addCallback",
            {string(kSetVariableCallbackName), [](Code& c) { c.push({swfgen::Null {}}); },
                [setter](Code& c) { c.append(setter); }}));
    if (!options.liveVariables.empty()) {
        const Code show = showVariableFunction();
        statement(body,
            callMethod(variable("ei"), "addCallback",
                {string(kShowVariableCallbackName), [](Code& c) { c.push({swfgen::Null {}}); },
                    [show](Code& c) { c.append(show); }}));
    }
    statement(body, setPropFlags(variable("ei"), "addCallback", kVersion8Flag, 0));
    for (std::string_view name : options.liveVariables)
        statement(body, callMethod([live](Code& c) { c.append(live); }, "", {variable("ei"), string(name)}));
    reportOriginalSize(body, options);

    Code program;
    statement(program, setPropFlags(variable("_global"), "flash", 0, kVersion8Flag));
    statement(program, callMethod([body](Code& c) { function(c, {"ei"}, body); }, "", {[](Code& c) {
        getMember(getMember(get(c, "flash"), "external"), "ExternalInterface");
    }}));
    return program.bytes();
}

} // namespace platform::linux_flashview
