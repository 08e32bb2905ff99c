#pragma once
// The messages of the page bridge, one type for each (PageContract.h says
// which endpoint carries which), read and written as JSON objects whose
// fields the contract names:
//   FunctionCall     page → view  a function call or an FS command of the movie
//   NavigateRequest  page → view  a URL the movie asks to have opened, and its target
//   ReceivedReport   page → view  how much of a stream the page has received
//   StopReport       page → view  why the player stopped for good
//   LogLine          page → view  a line for the system log
//   BridgeReply      view → page  a call's result, and the variables set meanwhile
// Strings, numbers, booleans and null pass as themselves; an array or object
// argument reaches the delegate as its JSON text. Strings are taken with
// their length: a NUL inside one stays.

#include "platform/Result.h"
#include "platform/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::linux_flashview {

using VariableAssignments = std::vector<std::pair<std::string, std::string>>;

struct FunctionCall {
    std::string name; // required
    std::vector<Value> arguments; // none when missing or not an array
};

struct NavigateRequest {
    std::string url; // required
    std::string target; // "" (none) when missing
};

struct ReceivedReport {
    std::uint64_t stream = 0; // the response's stream number; required
    std::uint64_t received = 0; // bytes of its body, counted to 2^53; required
};

struct StopReport {
    std::string reason; // "" when missing
};

struct LogLine {
    std::string text; // required
};

struct BridgeReply {
    Value result;
    VariableAssignments variables;
};

// The message in JSON, or why it is none: not JSON, not an object, a
// required field missing or of another type.
template<typename Message>
Result<Message> readBridgeMessage(std::string_view json);

template<typename Message>
std::string writeBridgeMessage(const Message& message);

// TEXT as a JSON string literal, which is also a JavaScript string literal.
std::string jsonStringLiteral(std::string_view text);

} // namespace platform::linux_flashview
