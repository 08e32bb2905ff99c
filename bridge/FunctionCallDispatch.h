#pragma once
// The movie's function calls: a fixed table of names, each bound to one
// action, matched whole and case-sensitively in table order.

#include "bridge/MovieCommandTarget.h"
#include "platform/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// The answer to every function call, known or not.
inline constexpr std::string_view kFunctionCallAnswer = "return to AS";

// Carries out the function NAME and returns the call's answer. A name
// outside the table, or "goWeb" without an argument, does nothing.
platform::Value callFunction(MovieCommandTarget& target, const std::string& name,
    const std::vector<platform::Value>& arguments);

} // namespace bridge
