/*
 * Turns a function name sent by the movie into one action, either on the application through
 * MovieCommandTarget or by opening a web address. callFunction walks a fixed table, runs the first
 * entry whose whole name matches and passes it the arguments. The answer is the same for a match
 * and a miss, so the movie cannot tell from it whether anything was done.
 */
#include "bridge/FunctionCallDispatch.h"

#include "bridge/WebAddress.h"

#include <array>

namespace bridge {

namespace {

using Arguments = std::vector<platform::Value>;

// The actions are lambdas without captures, which convert to plain function pointers; that lets
// the whole table be constexpr.
struct FunctionCommand {
    std::string_view name;
    void (*perform)(MovieCommandTarget& target, const Arguments& arguments);
};

// Tested in this order; the first equal name wins.
constexpr std::array<FunctionCommand, 9> kFunctionCommands {{
    {"doExit", [](MovieCommandTarget& target, const Arguments&) { target.exitApplication(); }},
    {"doMinimize", [](MovieCommandTarget& target, const Arguments&) { target.goPrevScreenMode(); }},
    {"doMaximize", [](MovieCommandTarget& target, const Arguments&) { target.goFullScreenMode(); }},
    {"goWeb",
        [](MovieCommandTarget&, const Arguments& arguments) {
            // A call without the address is treated like an unknown name.
            if (!arguments.empty())
                openWebAddress(arguments.front());
        }},
    {"doStartRec", [](MovieCommandTarget& target, const Arguments&) { target.StartRecording(); }},
    {"doStopRec", [](MovieCommandTarget& target, const Arguments&) { target.StopRecording(); }},
    {"doPlayRec", [](MovieCommandTarget& target, const Arguments&) { target.PlayRecording(); }},
    {"doStopPlayRec", [](MovieCommandTarget& target, const Arguments&) { target.StopPlayRecording(); }},
    {"resetRec", [](MovieCommandTarget& target, const Arguments&) { target.ResetRecording(); }},
}};

} // namespace

platform::Value callFunction(MovieCommandTarget& target, const std::string& name,
    const std::vector<platform::Value>& arguments)
{
    for (const FunctionCommand& command : kFunctionCommands) {
        if (name == command.name) {
            command.perform(target, arguments);
            break;
        }
    }
    // Built anew for each call, after the action has returned.
    return platform::Value(std::string(kFunctionCallAnswer));
}

} // namespace bridge
