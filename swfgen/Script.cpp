/*
 * Builds closures that emit AVM1 stack code when run on an Actions. Making an Expr emits nothing;
 * expressions nest, and running the outermost appends the whole sequence, operands before their
 * operator. Parts are captured by copy, so an Expr can be kept and run again, emitting its code
 * afresh. The functions that take an Actions emit at once and use up the values they push.
 */
#include "Script.h"

#include <sstream>

namespace swfgen::script {

namespace {

// Arguments go on the stack last first, then their count.
void pushArgs(Actions& a, const std::vector<Expr>& args)
{
    // This is also the order of evaluation: f(x, y) emits y, x, 2, so side effects in y happen
    // first.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        (*it)(a);
    a.push({static_cast<int>(args.size())});
}

} // namespace

Expr lit(PushValue v)
{
    return [v](Actions& a) { a.push({v}); };
}

Expr var(const std::string& name)
{
    return [name](Actions& a) { a.push({name}).op(Op::GetVariable); };
}

Expr path(const std::string& dotted)
{
    std::vector<std::string> parts;
    std::stringstream in(dotted);
    for (std::string part; std::getline(in, part, '.');)
        parts.push_back(part);
    // a.b.c nests as member(member(var(a), b), c). An empty string yields no parts, so at(0)
    // throws here, before anything is emitted.
    Expr e = var(parts.at(0));
    for (std::size_t i = 1; i < parts.size(); ++i)
        e = member(e, parts[i]);
    return e;
}

Expr member(Expr object, const std::string& name)
{
    return [object, name](Actions& a) {
        object(a);
        a.push({name}).op(Op::GetMember);
    };
}

Expr call(const std::string& function, const std::vector<Expr>& args)
{
    return [function, args](Actions& a) {
        pushArgs(a, args);
        a.push({function}).op(Op::CallFunction);
    };
}

Expr construct(const std::string& className, const std::vector<Expr>& args)
{
    return [className, args](Actions& a) {
        pushArgs(a, args);
        a.push({className}).op(Op::NewObject);
    };
}

Expr callMethod(Expr object, const std::string& method, const std::vector<Expr>& args)
{
    return [object, method, args](Actions& a) {
        pushArgs(a, args);
        // CallMethod pops the name, then the object, the count and the arguments, so the object
        // has to follow pushArgs.
        object(a);
        a.push({method}).op(Op::CallMethod);
    };
}

Expr binary(Expr left, Op op, Expr right)
{
    return [left, op, right](Actions& a) {
        left(a);
        right(a);
        a.op(op);
    };
}

Expr logicalNot(Expr value)
{
    return [value](Actions& a) {
        value(a);
        a.op(Op::Not);
    };
}

Expr concat(const std::vector<Expr>& parts)
{
    return [parts](Actions& a) {
        // Add2 also sums numbers: 1, 2, "x" gives "3x", so begin with a string to join throughout.
        // An empty list throws only on emission.
        parts.at(0)(a);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            parts[i](a);
            a.op(Op::Add2);
        }
    };
}

Expr getTimer()
{
    return [](Actions& a) { a.op(Op::GetTime); };
}

Expr toInteger(Expr value)
{
    return [value](Actions& a) {
        value(a);
        a.op(Op::ToInteger);
    };
}

Expr function(const std::vector<std::string>& params, const Block& body)
{
    return [params, body](Actions& a) {
        // The body gets its own Actions, which keeps its code out of the surrounding sequence
        // until it is handed over whole.
        Actions inner;
        body(inner);
        a.defineFunction2("", params, inner);
    };
}

void setMember(Actions& a, Expr object, const std::string& name, Expr value)
{
    object(a);
    a.push({name});
    value(a);
    a.op(Op::SetMember);
}

void setLocal(Actions& a, const std::string& name, Expr value)
{
    a.push({name});
    value(a);
    a.op(Op::DefineLocal);
}

void setVariable(Actions& a, const std::string& name, Expr value)
{
    a.push({name});
    value(a);
    a.op(Op::SetVariable);
}

void evaluate(Actions& a, Expr e)
{
    e(a);
    a.op(Op::Pop);
}

void trace(Actions& a, Expr e)
{
    e(a);
    a.op(Op::Trace);
}

void ifElse(Actions& a, Expr condition, const Block& then, const Block& otherwise)
{
    const auto elseLabel = a.newLabel();
    const auto endLabel = a.newLabel();
    condition(a);
    a.op(Op::Not).ifTrue(elseLabel);
    then(a);
    a.jump(endLabel);
    a.bind(elseLabel);
    // Calling an empty std::function would throw; without an else part both labels land on the
    // same spot.
    if (otherwise)
        otherwise(a);
    a.bind(endLabel);
}

void fsCommand(Actions& a, Expr word, Expr args)
{
    // GetURL2 pops the target, then the URL, so the URL goes first: word "fullscreen" and args
    // "true" give FSCommand:fullscreen with target true.
    concat({lit("FSCommand:"), word})(a);
    args(a);
    a.getUrl2();
}

} // namespace swfgen::script
