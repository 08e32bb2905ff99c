/*
 * Assembles action bytecode into one growing byte buffer. Most calls append a record through
 * record(), while branches leave a blank offset and a fixup, which bytes() fills in once the
 * labels are bound. Function bodies and appended sequences are separate Actions objects, assembled
 * on their own and copied in as finished bytes, so a label means something only in the object that
 * made it.
 */
#include "Actions.h"

#include <stdexcept>

namespace swfgen {

namespace {

// Joins several lambdas into one callable, so that std::visit picks the one whose parameter fits
// the value held.
template<class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out: clang deduces no aggregate's template arguments by itself yet.
template<class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace

void PushValue::write(ByteWriter& w) const
{
    // Each value is a type byte followed by its data; Undefined and Null are the type byte alone.
    // The integer's cast keeps the bits, so -1 goes out as 0xFFFFFFFF.
    std::visit(Overloaded {
                   [&](const std::string& s) {
                       w.u8(0);
                       w.string(s);
                   },
                   [&](std::int32_t i) {
                       w.u8(7);
                       w.u32(static_cast<std::uint32_t>(i));
                   },
                   [&](double d) {
                       w.u8(6);
                       w.f64(d);
                   },
                   [&](Boolean b) {
                       w.u8(5);
                       w.u8(b.value ? 1 : 0);
                   },
                   [&](Undefined) { w.u8(3); },
                   [&](Null) { w.u8(2); },
                   [&](Register r) {
                       w.u8(4);
                       w.u8(r.number);
                   },
               },
        v_);
}

Actions::Label Actions::newLabel()
{
    labels_.push_back(-1);
    return labels_.size() - 1;
}

Actions& Actions::bind(Label label)
{
    // The end of the code so far is where the next action will start. at() throws for a label this
    // object never made.
    labels_.at(label) = static_cast<std::int64_t>(code_.size());
    return *this;
}

void Actions::record(std::uint8_t code, const Bytes& data)
{
    code_.push_back(code);
    if (code >= 0x80) { // actions from 0x80 on carry a length and data
        // Low byte first: a length of 300 is written as 0x2C, 0x01.
        code_.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
        code_.push_back(static_cast<std::uint8_t>(data.size() >> 8));
        code_.insert(code_.end(), data.begin(), data.end());
    }
}

Actions& Actions::op(Op code)
{
    record(static_cast<std::uint8_t>(code), {});
    return *this;
}

Actions& Actions::push(std::initializer_list<PushValue> values)
{
    ByteWriter w;
    for (const PushValue& v : values)
        v.write(w);
    // All the values share a single push record, in the order given.
    record(0x96, w.bytes());
    return *this;
}

Actions& Actions::branch(std::uint8_t code, Label target)
{
    // The two zeros hold the offset's place. They are the last bytes written, so the field starts
    // at size - 2.
    record(code, {0, 0});
    fixups_.push_back({code_.size() - 2, target});
    return *this;
}

Actions& Actions::jump(Label target) { return branch(0x99, target); }

Actions& Actions::ifTrue(Label target) { return branch(0x9D, target); }

Actions& Actions::getUrl(const std::string& url, const std::string& target)
{
    ByteWriter w;
    w.string(url);
    w.string(target);
    record(0x83, w.bytes());
    return *this;
}

Actions& Actions::getUrl2(SendVariables method)
{
    record(0x9A, {std::uint8_t(method)});
    return *this;
}

Actions& Actions::defineFunction(const std::string& name, const std::vector<std::string>& params, const Actions& body)
{
    // Assembling the body here resolves its branches, so its labels must be bound before this
    // call.
    const Bytes bodyBytes = body.bytes();
    ByteWriter w;
    w.string(name);
    w.u16(static_cast<std::uint32_t>(params.size()));
    for (const std::string& p : params)
        w.string(p);
    w.u16(static_cast<std::uint32_t>(bodyBytes.size()));
    // The record's own length covers just the header. The body follows it, measured by the size
    // field that ends the header.
    record(0x9B, w.bytes());
    code_.insert(code_.end(), bodyBytes.begin(), bodyBytes.end());
    return *this;
}

Actions& Actions::append(const Actions& other)
{
    // A copy of finished bytes: the offsets are relative and hold wherever the sequence lands, and
    // later changes to the other object do not reach this one.
    const Bytes otherBytes = other.bytes();
    code_.insert(code_.end(), otherBytes.begin(), otherBytes.end());
    return *this;
}

Actions& Actions::defineFunction2(const std::string& name, const std::vector<std::string>& params, const Actions& body)
{
    const Bytes bodyBytes = body.bytes();
    ByteWriter w;
    w.string(name);
    w.u16(static_cast<std::uint32_t>(params.size()));
    w.u8(1); // register count; parameters live in the activation, not in registers
    w.u16(0); // this, arguments, super made as usual; nothing preloaded
    for (const std::string& p : params) {
        // Register 0 marks a parameter that is kept by name and not in a register.
        w.u8(0);
        w.string(p);
    }
    w.u16(static_cast<std::uint32_t>(bodyBytes.size()));
    record(0x8E, w.bytes());
    code_.insert(code_.end(), bodyBytes.begin(), bodyBytes.end());
    return *this;
}

Actions& Actions::defineFunction2InRegisters(const std::string& name, const std::vector<std::string>& params,
    const Actions& body)
{
    const Bytes bodyBytes = body.bytes();
    ByteWriter w;
    w.string(name);
    w.u16(static_cast<std::uint32_t>(params.size()));
    // The count includes register 0: two parameters take registers 1 and 2 and give a count of 3.
    w.u8(static_cast<std::uint32_t>(params.size() + 1)); // register 0 stays free
    w.u16(0x2A); // suppress this, arguments and super
    for (std::size_t i = 0; i < params.size(); ++i) {
        w.u8(static_cast<std::uint32_t>(i + 1));
        w.string(params[i]);
    }
    w.u16(static_cast<std::uint32_t>(bodyBytes.size()));
    record(0x8E, w.bytes());
    code_.insert(code_.end(), bodyBytes.begin(), bodyBytes.end());
    return *this;
}

Bytes Actions::bytes() const
{
    // Patching a copy leaves the blanks in code_, so this can be called again after more actions
    // are added.
    Bytes out = code_;
    for (const Fixup& f : fixups_) {
        const std::int64_t target = labels_.at(f.target);
        if (target < 0)
            throw std::logic_error("branch to an unbound label");
        // Offsets count from the end of the two-byte field. A jump that is the first action and
        // targets its own start has its field at 3, so its offset is 0 - 5 = -5.
        const std::int64_t offset = target - static_cast<std::int64_t>(f.field + 2);
        // The field is a signed 16-bit number, and a longer distance would wrap to a wrong target.
        if (offset < INT16_MIN || offset > INT16_MAX)
            throw std::logic_error("branch too far");
        const auto u = static_cast<std::uint16_t>(offset);
        out[f.field] = static_cast<std::uint8_t>(u & 0xFF);
        out[f.field + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    return out;
}

} // namespace swfgen
