#pragma once
// The messages between the host page and the native side, as JSON.
//   page → native: {"name": "...", "arguments": [...]}  (a function call or
//                  an FS command and its arguments)
//   native → page: {"result": ..., "variables": [["name", "value"], ...]}
// Strings, numbers, booleans and null pass as themselves; an array or object
// argument reaches the delegate as its JSON text.

#include "platform/Result.h"
#include "platform/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::linux_flashview {

struct BridgeCall {
    std::string name;
    std::vector<Value> arguments;
};

using VariableAssignments = std::vector<std::pair<std::string, std::string>>;

// The call JSON carries, or why it carries none.
Result<BridgeCall> parseBridgeCall(std::string_view json);

std::string bridgeReply(const Value& result, const VariableAssignments& variables);

// TEXT as a JSON string literal, which is also a JavaScript string literal.
std::string jsonStringLiteral(std::string_view text);

} // namespace platform::linux_flashview
