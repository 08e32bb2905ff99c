#include "bridge/FSCommandDispatch.h"

#include "bridge/LipSync.h"
#include "platform/SystemLog.h"

namespace bridge {

platform::Value invokeFSCommand(MovieCommandTarget& target, platform::ESFlashView& view, const std::string& command,
    const std::vector<platform::Value>& arguments)
{
    // The log takes the word as text, never as a format.
    platform::systemLog(command);
    if (command == "LIPSYNC") {
        if (!arguments.empty())
            view.setVariableToValue(std::string(kLipSyncVariable), lipSyncTextForName(arguments.front().description()));
    } else if (command == "doExit") {
        target.exitApplication();
    }
    return {};
}

} // namespace bridge
