#pragma once
// Ruffle offers no SetVariable on its player: the host gives a movie one by
// adding a first-frame action to the main movie before the player sees it.

#include "platform/Types.h"

#include <optional>
#include <span>
#include <string_view>

namespace platform::linux_flashview {

// MOVIE with one DoAction tag ahead of its first frame's tags: the host's
// action (HostMovieAction.h), which registers the SetVariable callback and
// makes LIVEVARIABLES properties of _level0. The header's file length is
// fixed and a zlib-compressed (CWS) movie comes back compressed again. None
// when the movie cannot take the action: not a SWF, truncated,
// LZMA-compressed (ZWS), or an ActionScript 3 movie (whose player runs no
// DoAction). AS2 movies of SWF version 6 and later run it.
std::optional<Bytes> withSetVariableCallback(std::span<const std::uint8_t> movie,
    std::span<const std::string_view> liveVariables = {});

} // namespace platform::linux_flashview
