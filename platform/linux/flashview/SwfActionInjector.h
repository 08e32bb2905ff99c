#pragma once
// Ruffle offers no SetVariable on its player: the host gives a movie one by
// adding a first-frame action to the main movie before the player sees it.

#include "platform/Types.h"

#include <optional>
#include <span>

namespace platform::linux_desktop {

// The name under which the movie exposes the setter to the host page, as
// an ExternalInterface callback taking (name, value) where the value comes
// behind one character that the setter drops ("x" + value).
inline constexpr const char* kSetVariableCallbackName = "SetVariable";

// MOVIE with one DoAction tag ahead of its first frame's tags that registers
// the callback, which stores its value in _level0's variable of that name.
// The header's file length is fixed and a zlib-compressed (CWS) movie comes
// back compressed again. None when the movie cannot take the action: not a
// SWF, truncated, LZMA-compressed (ZWS), or an ActionScript 3 movie (whose
// player runs no DoAction). AS2 movies of SWF version 8 and later run it;
// earlier versions have no ExternalInterface, so the action does nothing.
std::optional<Bytes> withSetVariableCallback(std::span<const std::uint8_t> movie);

} // namespace platform::linux_desktop
