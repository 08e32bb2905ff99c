#pragma once
// The movie's FS commands: every word is logged; "LIPSYNC" answers with the
// named lip-sync file's text in the sending view's variable "m_LipSync", and
// "doExit" ends the application.

#include "bridge/MovieCommandTarget.h"
#include "platform/FlashView.h"
#include "platform/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// The movie variable that receives the lip-sync text.
inline constexpr std::string_view kLipSyncVariable = platform::kFlashLipSyncVariable;

// Carries out COMMAND from VIEW. Returns no object: no command has a result.
// "LIPSYNC" without a file name does nothing beyond the log line.
platform::Value invokeFSCommand(MovieCommandTarget& target, platform::ESFlashView& view, const std::string& command,
    const std::vector<platform::Value>& arguments);

} // namespace bridge
