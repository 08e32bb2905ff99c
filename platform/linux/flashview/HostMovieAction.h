#pragma once
// The AVM1 code of the action that the host adds to the main movie's first
// frame: what Ruffle lacks of a plug-in host, done from inside the movie.
//   - an ExternalInterface callback "SetVariable" (name, "x" + value) that
//     stores the value in _level0's variable of that name;
//   - for each live variable, a property of _level0 whose getter asks the
//     page for the latest value the host set, so that a value set during a
//     call of the movie's is there in the movie's very next action (a setter
//     keeps what the movie assigns itself), hidden from for..in until it
//     has a value;
//   - an ExternalInterface callback "ShowVariable" (name) by which the page
//     makes a live variable that the host has set one that for..in lists;
//   - getBytesTotal / getBytesLoaded of movie clips and getProgress of
//     MovieClipLoader that leave out the added action for level 0, so that
//     the movie reports its own size wherever it asks. They call the
//     player's own functions with the arguments as given, tell level 0
//     without calling anything of the movie's (no eval, no toString), and
//     put the player's own functions back at their first call once another
//     movie holds level 0.
// Movies of SWF version 6 and 7 see no flash.external and no addCallback:
// the action lifts that version flag for its own use and puts it back.

#include "platform/Types.h"

#include <span>
#include <string>
#include <string_view>

namespace platform::linux_flashview {

// The name under which the movie exposes the setter to the host page, as
// an ExternalInterface callback taking (name, value) where the value comes
// behind one character that the setter drops ("x" + value).
inline constexpr const char* kSetVariableCallbackName = "SetVariable";

// The callback by which the page shows a live variable that the host has set
// to the movie's for..in.
inline constexpr const char* kShowVariableCallbackName = "ShowVariable";

// The page function that a live variable's getter and setter call, with
// (name, true) to take the host's latest value ("=" + value, or null when
// the host set none since) and (name, false) to drop it. Written as an
// expression of the page, so that it answers even where the player would
// evaluate a function name as script.
const std::string& hostVariableFunctionName();

struct HostMovieActionOptions {
    std::span<const std::string_view> liveVariables;
    // The file length the movie declares before the action is added: what
    // getBytesTotal reports.
    std::uint32_t originalLength = 0;
    // The file length with the action: what the player counts, and so how
    // the action knows that level 0 still holds this movie.
    std::uint32_t doctoredLength = 0;
    // The size of the movie's file as given (compressed, for a compressed
    // movie): what MovieClipLoader's getProgress reports.
    std::uint32_t originalFileSize = 0;
};

// The action's code, without the end marker that closes its DoAction tag.
Bytes hostMovieAction(const HostMovieActionOptions& options);

} // namespace platform::linux_flashview
