#pragma once
// Expressions and statements of AS2 written as C++ calls, each emitting its AVM1 actions;
// reads closer to the script it stands for than raw pushes and pops.
#include <functional>
#include <string>
#include <vector>

#include "Actions.h"

namespace swfgen::script {

// An expression leaves exactly one value on the stack.
using Expr = std::function<void(Actions&)>;
using Block = std::function<void(Actions&)>;

Expr lit(PushValue v);
Expr var(const std::string& name); // a variable in scope: a local, a timeline variable, _root, _level0 ...
Expr path(const std::string& dotted); // "flash.external.ExternalInterface"
Expr member(Expr object, const std::string& name);
Expr call(const std::string& function, const std::vector<Expr>& args);
Expr construct(const std::string& className, const std::vector<Expr>& args); // new className(args...)
Expr callMethod(Expr object, const std::string& method, const std::vector<Expr>& args);
Expr binary(Expr left, Op op, Expr right);
Expr logicalNot(Expr value);
Expr concat(const std::vector<Expr>& parts); // string "+" of all parts, left to right
Expr getTimer();
Expr toInteger(Expr value);
Expr function(const std::vector<std::string>& params, const Block& body);

void setMember(Actions& a, Expr object, const std::string& name, Expr value);
void setLocal(Actions& a, const std::string& name, Expr value); // var name = value
void setVariable(Actions& a, const std::string& name, Expr value); // name = value, in the scope's timeline
void evaluate(Actions& a, Expr e); // an expression statement: its value is dropped
void trace(Actions& a, Expr e);
void ifElse(Actions& a, Expr condition, const Block& then, const Block& otherwise = {});
// getURL("FSCommand:" + word, args) with both parts computed at run time.
void fsCommand(Actions& a, Expr word, Expr args);

} // namespace swfgen::script
