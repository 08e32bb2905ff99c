#pragma once
// AVM1 bytecode assembler: actions in order, forward and backward branches by label,
// nested function bodies.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "ByteWriter.h"

namespace swfgen {

enum class Op : std::uint8_t {
    Stop = 0x07,
    Subtract = 0x0B,
    Multiply = 0x0C,
    Divide = 0x0D,
    Not = 0x12,
    Pop = 0x17,
    ToInteger = 0x18,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    Trace = 0x26,
    GetTime = 0x34,
    DefineLocal = 0x3C,
    CallFunction = 0x3D,
    Return = 0x3E,
    Modulo = 0x3F,
    NewObject = 0x40,
    InitObject = 0x43,
    TypeOf = 0x44,
    Add2 = 0x47,
    Less2 = 0x48,
    Equals2 = 0x49,
    PushDuplicate = 0x4C,
    StackSwap = 0x4D,
    GetMember = 0x4E,
    SetMember = 0x4F,
    CallMethod = 0x52,
    Enumerate2 = 0x55,
    StrictEquals = 0x66,
    Greater = 0x67,
};

struct Undefined { };
struct Null { };
struct Register {
    std::uint8_t number = 0;
};
struct Boolean {
    bool value = false;
};

// One value of ActionPush.
class PushValue {
public:
    PushValue(const char* s) : v_(std::string(s)) { }
    PushValue(std::string s) : v_(std::move(s)) { }
    PushValue(int i) : v_(static_cast<std::int32_t>(i)) { }
    PushValue(double d) : v_(d) { }
    PushValue(Boolean b) : v_(b) { }
    PushValue(Undefined u) : v_(u) { }
    PushValue(Null n) : v_(n) { }
    PushValue(Register r) : v_(r) { }

    void write(ByteWriter& w) const;

private:
    std::variant<std::string, std::int32_t, double, Boolean, Undefined, Null, Register> v_;
};

class Actions {
public:
    using Label = std::size_t;

    Label newLabel();
    // Marks the position of the next action as the label's target.
    Actions& bind(Label label);

    Actions& op(Op code);
    Actions& push(std::initializer_list<PushValue> values);
    Actions& jump(Label target);
    Actions& ifTrue(Label target); // pops the condition
    Actions& getUrl(const std::string& url, const std::string& target);
    // getURL with the URL and target taken from the stack (target on top), into a window; the
    // timeline's variables go with it by the method given (none: a plain GET of the URL).
    enum class SendVariables : std::uint8_t { None = 0, Get = 1, Post = 2 };
    Actions& getUrl2(SendVariables method = SendVariables::None);
    // Pushes a function object of the first kind (anonymous when name is empty): its parameters and
    // locals live in its activation, where the functions defined inside it find them.
    Actions& defineFunction(const std::string& name, const std::vector<std::string>& params, const Actions& body);
    // Pushes a function object (anonymous when name is empty); parameters are plain locals.
    Actions& defineFunction2(const std::string& name, const std::vector<std::string>& params, const Actions& body);
    // The same with the parameters in registers 1..n, so that no variable name
    // the caller hands over can collide with them; no this, arguments or super.
    Actions& defineFunction2InRegisters(const std::string& name, const std::vector<std::string>& params,
        const Actions& body);

    // Another sequence's actions after these; its branches stay inside it.
    Actions& append(const Actions& other);

    // The assembled bytes, without the DoAction end marker. Throws std::logic_error for an unbound label.
    Bytes bytes() const;

private:
    void record(std::uint8_t code, const Bytes& data);
    Actions& branch(std::uint8_t code, Label target);

    Bytes code_;
    std::vector<std::int64_t> labels_; // -1 while unbound
    struct Fixup {
        std::size_t field; // position of the 16-bit offset
        Label target;
    };
    std::vector<Fixup> fixups_;
};

} // namespace swfgen
