#include "platform/linux/flashview/HostMovieAction.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace platform::linux_desktop {

namespace {

// AVM1 action codes.
constexpr std::uint8_t kPop = 0x17;
constexpr std::uint8_t kGetVariable = 0x1C;
constexpr std::uint8_t kSetVariable = 0x1D;
constexpr std::uint8_t kCallFunction = 0x3D;
constexpr std::uint8_t kReturn = 0x3E;
constexpr std::uint8_t kDefineLocal = 0x3C;
constexpr std::uint8_t kEquals2 = 0x49;
constexpr std::uint8_t kSubtract = 0x0B;
constexpr std::uint8_t kGetMember = 0x4E;
constexpr std::uint8_t kSetMember = 0x4F;
constexpr std::uint8_t kCallMethod = 0x52;
constexpr std::uint8_t kDefineFunction2 = 0x8E;
constexpr std::uint8_t kPush = 0x96;
constexpr std::uint8_t kDefineFunction = 0x9B;
constexpr std::uint8_t kIf = 0x9D;

// Push value types.
constexpr std::uint8_t kPushString = 0;
constexpr std::uint8_t kPushNull = 2;
constexpr std::uint8_t kPushUndefined = 3;
constexpr std::uint8_t kPushRegister = 4;
constexpr std::uint8_t kPushBoolean = 5;
constexpr std::uint8_t kPushInteger = 7;

// ASSetPropFlags' bit for "SWF version 8 and later only".
constexpr std::int32_t kVersion8Flag = 0x1000;
constexpr std::int32_t kDontEnumFlag = 0x1;

class Code {
public:
    Code& op(std::uint8_t action)
    {
        m_bytes.push_back(action);
        return *this;
    }
    Code& pushString(std::string_view text)
    {
        Bytes value {kPushString};
        value.insert(value.end(), text.begin(), text.end());
        value.push_back(0);
        return record(kPush, value);
    }
    Code& pushInteger(std::int32_t number)
    {
        auto bits = std::uint32_t(number);
        return record(kPush, {kPushInteger, std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)});
    }
    Code& pushNull() { return record(kPush, {kPushNull}); }
    Code& pushUndefined() { return record(kPush, {kPushUndefined}); }
    Code& pushBoolean(bool value) { return record(kPush, {kPushBoolean, std::uint8_t(value ? 1 : 0)}); }
    Code& pushRegister(std::uint8_t number) { return record(kPush, {kPushRegister, number}); }
    Code& get(std::string_view name) { return pushString(name).op(kGetVariable); }
    Code& getMember(std::string_view name) { return pushString(name).op(kGetMember); }
    Code& append(const Code& other)
    {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    // Runs SKIPPED unless the value on the stack is true.
    Code& unlessTrue(const Code& skipped)
    {
        auto offset = std::uint16_t(std::int16_t(skipped.size()));
        record(kIf, {std::uint8_t(offset), std::uint8_t(offset >> 8)});
        return append(skipped);
    }
    // An anonymous function with named parameters (its locals live in its
    // activation, so functions defined inside it see them): left on the stack.
    Code& function(const std::vector<std::string_view>& parameters, const Code& body)
    {
        Bytes header {0}; // no name
        putU16(header, std::uint16_t(parameters.size()));
        for (std::string_view parameter : parameters) {
            header.insert(header.end(), parameter.begin(), parameter.end());
            header.push_back(0);
        }
        putU16(header, std::uint16_t(body.size()));
        record(kDefineFunction, header);
        return append(body);
    }
    Code& record(std::uint8_t action, const Bytes& payload)
    {
        m_bytes.push_back(action);
        putU16(m_bytes, std::uint16_t(payload.size()));
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        return *this;
    }

    std::size_t size() const { return m_bytes.size(); }
    const Bytes& bytes() const { return m_bytes; }

private:
    static void putU16(Bytes& out, std::uint16_t value)
    {
        out.push_back(std::uint8_t(value & 0xff));
        out.push_back(std::uint8_t(value >> 8));
    }

    Bytes m_bytes;
};

using Expr = std::function<void(Code&)>;

Expr string(std::string_view text)
{
    return [text](Code& c) { c.pushString(text); };
}
Expr integer(std::int32_t number)
{
    return [number](Code& c) { c.pushInteger(number); };
}
Expr variable(std::string_view name)
{
    return [name](Code& c) { c.get(name); };
}

void pushArguments(Code& c, const std::vector<Expr>& arguments)
{
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
        (*argument)(c);
    c.pushInteger(std::int32_t(arguments.size()));
}

// OBJECT.METHOD(ARGUMENTS); an empty METHOD calls OBJECT itself.
Expr callMethod(Expr object, std::string_view method, std::vector<Expr> arguments)
{
    return [=](Code& c) {
        pushArguments(c, arguments);
        object(c);
        if (method.empty())
            c.pushUndefined();
        else
            c.pushString(method);
        c.op(kCallMethod);
    };
}

Expr callFunction(std::string_view name, std::vector<Expr> arguments)
{
    return [=](Code& c) {
        pushArguments(c, arguments);
        c.pushString(name).op(kCallFunction);
    };
}

void statement(Code& c, const Expr& expression)
{
    expression(c);
    c.op(kPop);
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
    body.get("_level0").pushRegister(1);
    body.pushInteger(1).pushInteger(1).pushRegister(2).pushString("substr").op(kCallMethod);
    body.op(kSetMember);

    Bytes header {0}; // no name
    header.insert(header.end(), {2, 0}); // parameters
    header.push_back(3); // registers
    header.insert(header.end(), {0x2A, 0x00}); // suppress this, arguments, super
    for (auto [reg, name] : {std::pair<std::uint8_t, std::string_view> {1, "name"}, {2, "value"}}) {
        header.push_back(reg);
        header.insert(header.end(), name.begin(), name.end());
        header.push_back(0);
    }
    header.push_back(std::uint8_t(body.size() & 0xff));
    header.push_back(std::uint8_t(body.size() >> 8));
    Code function;
    function.record(kDefineFunction2, header).append(body);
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
        return callMethod(variable("ei"), "call", {string(kHostVariableFunctionName), variable("name"), [take](Code& c) { c.pushBoolean(take); }});
    };

    Code take;
    take.pushString("slot");
    callMethod(variable("news"), "substr", {integer(1)})(take);
    take.op(kSetVariable);
    Code getter;
    getter.pushString("news");
    askHost(true)(getter);
    getter.op(kDefineLocal);
    getter.get("news").pushNull().op(kEquals2).unlessTrue(take);
    getter.get("slot").op(kReturn);

    Code setter;
    statement(setter, askHost(false));
    setter.pushString("slot").get("value").op(kSetVariable);

    Code body;
    body.pushString("slot").pushUndefined().op(kDefineLocal);
    statement(body, callMethod(variable("_level0"), "addProperty", {variable("name"), [getter](Code& c) { c.function({}, getter); },
        [setter](Code& c) { c.function({"value"}, setter); }}));
    Code function;
    function.function({"ei", "name"}, body);
    return function;
}

// _level0.getBytesTotal / getBytesLoaded as the movie without the action
// would report them (the player counts the file it was given).
void reportOriginalSize(Code& c, std::uint32_t originalLength)
{
    if (originalLength > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return;
    auto original = integer(std::int32_t(originalLength));
    c.pushString("total").get("_level0").getMember("getBytesTotal").op(kDefineLocal);
    c.pushString("loaded").get("_level0").getMember("getBytesLoaded").op(kDefineLocal);

    Code total;
    original(total);
    total.op(kReturn);
    // Math.max(0, loaded.call(_level0) - (total.call(_level0) - ORIGINAL))
    Code loaded;
    callMethod(variable("Math"), "max", {integer(0), [original](Code& d) {
        callMethod(variable("loaded"), "call", {variable("_level0")})(d);
        callMethod(variable("total"), "call", {variable("_level0")})(d);
        original(d);
        d.op(kSubtract).op(kSubtract);
    }})(loaded);
    loaded.op(kReturn);

    c.get("_level0").pushString("getBytesTotal").function({}, total).op(kSetMember);
    c.get("_level0").pushString("getBytesLoaded").function({}, loaded).op(kSetMember);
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
    statement(body, callMethod(variable("ei"), "addCallback", {string(kSetVariableCallbackName), [](Code& c) { c.pushNull(); },
        [setter](Code& c) { c.append(setter); }}));
    statement(body, setPropFlags(variable("ei"), "addCallback", kVersion8Flag, 0));
    for (std::string_view name : options.liveVariables)
        statement(body, callMethod([live](Code& c) { c.append(live); }, "", {variable("ei"), string(name)}));
    reportOriginalSize(body, options.originalLength);

    Code program;
    statement(program, setPropFlags(variable("_global"), "flash", 0, kVersion8Flag));
    statement(program, callMethod([body](Code& c) { c.function({"ei"}, body); }, "",
        {[](Code& c) { c.get("flash").getMember("external").getMember("ExternalInterface"); }}));
    return program.bytes();
}

} // namespace platform::linux_desktop
