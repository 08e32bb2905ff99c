#include "platform/linux/flashview/HostMovieAction.h"

#include "swfgen/Actions.h"

#include "platform/linux/flashview/PageContract.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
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

// Jumps to END unless IS_LEVEL_ZERO holds and TOTAL (the player's count of
// level 0) is the length of the file with the action: level 0 still holds
// this movie (one loaded into level 0 later is another, counted as the
// player counts it).
void unlessTheDoctoredMovie(Code& c, const Expr& isLevelZero, const Expr& total, std::int32_t doctored, Code::Label end)
{
    isLevelZero(c);
    c.op(Op::Not).ifTrue(end);
    total(c);
    integer(doctored)(c);
    c.op(Op::Equals2).op(Op::Not).ifTrue(end);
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

// Level 0's size as the movie without the action would see it, wherever the
// movie asks (the player counts the file it was given): getBytesTotal and
// getBytesLoaded of MovieClip.prototype (so that _level0's, _root's and
// calls of the prototype's own function all answer it, and _level0 owns no
// property a plain player's lacks) and MovieClipLoader's getProgress of
// level 0 (by the clip, its path or its number). The replaced functions keep
// the built-in ones' place and flags.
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
    auto prototypeOf = [](std::string_view name) {
        return [name](Code& d) -> Code& { return getMember(get(d, name), "prototype"); };
    };
    auto ownCall = [](std::string_view function) { return callMethod(variable(function), "call", {variable("this")}); };
    pushString(c, "total");
    getMember(prototypeOf("MovieClip")(c), "getBytesTotal");
    c.op(Op::DefineLocal);
    pushString(c, "loaded");
    getMember(prototypeOf("MovieClip")(c), "getBytesLoaded");
    c.op(Op::DefineLocal);
    pushString(c, "progress");
    getMember(prototypeOf("MovieClipLoader")(c), "getProgress");
    c.op(Op::DefineLocal);

    // function () { var t = total.call(this); if (...) return ORIGINAL; return t; }
    Code total;
    pushString(total, "t");
    ownCall("total")(total);
    total.op(Op::DefineLocal);
    auto totalEnd = total.newLabel();
    unlessTheDoctoredMovie(total, isThisLevelZero, variable("t"), doctored, totalEnd);
    integer(original)(total);
    total.op(Op::Return).bind(totalEnd);
    get(total, "t").op(Op::Return);

    // function () { var l = loaded.call(this); if (...) return Math.max(0, l - EXTRA); return l; }
    Code loaded;
    pushString(loaded, "l");
    ownCall("loaded")(loaded);
    loaded.op(Op::DefineLocal);
    auto loadedEnd = loaded.newLabel();
    unlessTheDoctoredMovie(loaded, isThisLevelZero, ownCall("total"), doctored, loadedEnd);
    loadedWithout(variable("l"), extra)(loaded);
    loaded.op(Op::Return).bind(loadedEnd);
    get(loaded, "l").op(Op::Return);

    // function (target) { var p = progress.call(this, target);
    //     if (LEVEL ZERO && total.call(_level0) == DOCTORED) p.bytesLoaded = p.bytesTotal = FILE SIZE;
    //     return p; }
    // Level zero: eval(target) == _level0 (the clip or its path), or a number
    // the player takes as level 0 (it truncates).
    Code progress;
    pushString(progress, "p");
    callMethod(variable("progress"), "call", {variable("this"), variable("target")})(progress);
    progress.op(Op::DefineLocal);
    // var zero = eval(target) == _level0;
    // if (!zero && typeof target === "number") zero = int(target) == 0;
    auto known = progress.newLabel();
    pushString(progress, "zero");
    get(progress, "target").op(Op::GetVariable);
    get(progress, "_level0").op(Op::Equals2).op(Op::DefineLocal);
    get(progress, "zero").ifTrue(known);
    get(progress, "target").op(Op::TypeOf);
    pushString(progress, "number").op(Op::StrictEquals).op(Op::Not).ifTrue(known);
    pushString(progress, "zero");
    get(progress, "target").op(Op::ToInteger).push({0}).op(Op::Equals2).op(Op::SetVariable);
    progress.bind(known);
    // The player gives the file's length as both, loaded and total.
    auto progressEnd = progress.newLabel();
    unlessTheDoctoredMovie(progress, variable("zero"), callMethod(variable("total"), "call", {variable("_level0")}),
        doctored, progressEnd);
    for (const char* field : {"bytesLoaded", "bytesTotal"}) {
        pushString(get(progress, "p"), field);
        integer(originalFile)(progress);
        progress.op(Op::SetMember);
    }
    progress.bind(progressEnd);
    get(progress, "p").op(Op::Return);

    function(pushString(prototypeOf("MovieClip")(c), "getBytesTotal"), {}, total).op(Op::SetMember);
    function(pushString(prototypeOf("MovieClip")(c), "getBytesLoaded"), {}, loaded).op(Op::SetMember);
    function(pushString(prototypeOf("MovieClipLoader")(c), "getProgress"), {"target"}, progress).op(Op::SetMember);
    statement(c, setPropFlags(prototypeOf("MovieClip"), "getBytesTotal,getBytesLoaded", kDontEnumFlag, 0));
    statement(c, setPropFlags(prototypeOf("MovieClipLoader"), "getProgress", kDontEnumFlag, 0));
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
