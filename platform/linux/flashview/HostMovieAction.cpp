#include "platform/linux/flashview/HostMovieAction.h"

#include "swfgen/Actions.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_desktop {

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

// (function (ei, name) {
//     var slot;
//     _level0.addProperty(name,
//         function () { var news = ei.call(HOST, name, true); if (news != null) slot = news.substr(1); return slot; },
//         function (value) { ei.call(HOST, name, false); slot = value; });
// })
Code liveVariableFunction()
{
    auto askHost = [](bool take) {
        return callMethod(variable("ei"), "call",
            {string(kHostVariableFunctionName), variable("name"),
                [take](Code& c) { c.push({swfgen::Boolean {take}}); }});
    };

    Code take;
    pushString(take, "slot");
    callMethod(variable("news"), "substr", {integer(1)})(take);
    take.op(Op::SetVariable);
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

    Code body;
    pushString(body, "slot").push({swfgen::Undefined {}}).op(Op::DefineLocal);
    statement(body,
        callMethod(variable("_level0"), "addProperty",
            {variable("name"), [getter](Code& c) { function(c, {}, getter); },
                [setter](Code& c) { function(c, {"value"}, setter); }}));
    Code live;
    function(live, {"ei", "name"}, body);
    return live;
}

// _level0.getBytesTotal / getBytesLoaded as the movie without the action
// would report them (the player counts the file it was given).
void reportOriginalSize(Code& c, std::uint32_t originalLength)
{
    if (originalLength > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return;
    auto original = integer(std::int32_t(originalLength));
    getMember(get(pushString(c, "total"), "_level0"), "getBytesTotal").op(Op::DefineLocal);
    getMember(get(pushString(c, "loaded"), "_level0"), "getBytesLoaded").op(Op::DefineLocal);

    Code total;
    original(total);
    total.op(Op::Return);
    // Math.max(0, loaded.call(_level0) - (total.call(_level0) - ORIGINAL))
    Code loaded;
    callMethod(variable("Math"), "max", {integer(0), [original](Code& d) {
                                             callMethod(variable("loaded"), "call", {variable("_level0")})(d);
                                             callMethod(variable("total"), "call", {variable("_level0")})(d);
                                             original(d);
                                             d.op(Op::Subtract).op(Op::Subtract);
                                         }})(loaded);
    loaded.op(Op::Return);

    function(pushString(get(c, "_level0"), "getBytesTotal"), {}, total).op(Op::SetMember);
    function(pushString(get(c, "_level0"), "getBytesLoaded"), {}, loaded).op(Op::SetMember);
    statement(c, setPropFlags(variable("_level0"), "getBytesTotal,getBytesLoaded", kDontEnumFlag, 0));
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
    statement(body, setPropFlags(variable("ei"), "addCallback", kVersion8Flag, 0));
    for (std::string_view name : options.liveVariables)
        statement(body, callMethod([live](Code& c) { c.append(live); }, "", {variable("ei"), string(name)}));
    reportOriginalSize(body, options.originalLength);

    Code program;
    statement(program, setPropFlags(variable("_global"), "flash", 0, kVersion8Flag));
    statement(program, callMethod([body](Code& c) { function(c, {"ei"}, body); }, "", {[](Code& c) {
        getMember(getMember(get(c, "flash"), "external"), "ExternalInterface");
    }}));
    return program.bytes();
}

} // namespace platform::linux_desktop
