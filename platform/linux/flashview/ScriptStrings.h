#pragma once
// The strings a movie's scripts are made of, for a reader that looks for
// names: those of AVM1 action lists (their constant pools and pushed
// strings, where every name an AVM1 script uses lies) and those of an
// ActionScript 3 (ABC) file's string pool, which holds every name its code
// and classes use.

#include "platform/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace platform::linux_flashview {

using StringTest = std::function<bool(std::string_view)>;

// The first string of the action list ACTIONS that TEST accepts. The list is
// walked action by action to its end, past End actions too (a jump may lead
// there); an action whose length runs past the list ends the walk, as it
// ends the player's.
std::optional<std::string_view> firstActionString(std::span<const std::uint8_t> actions, const StringTest& test);

// The first string of the ABC file's string pool that TEST accepts; a
// failure when the pool runs past the file.
Result<std::optional<std::string_view>> firstAbcString(std::span<const std::uint8_t> abc, const StringTest& test);

} // namespace platform::linux_flashview
