#pragma once
// What of a shape the player's canvas renderer does not draw as Flash
// Player does (CanvasDrawing.h reads the rest of a movie): its fill rule and
// the gradients of its fill and line styles, the initial ones and those its
// edges bring in. From Ruffle's render/canvas/src/lib.rs: canvas fills every
// path even-odd, ignores linear-RGB interpolation, draws a gradient stroke
// without its skew or uneven scale, and draws reflect and repeat spreads as
// 25 copies, bent for a focal gradient.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::linux_flashview {

// The first sign in a DefineShape tag's body (VERSION 1 to 4 for
// DefineShape to DefineShape4), as a phrase for the log ("a non-zero winding
// fill", "a linear-RGB gradient"); "a shape that cannot be read" when the
// body ends early or holds a fill style of no known type.
std::optional<std::string> whatCanvasCannotDrawOfShape(std::span<const std::uint8_t> tagBody, int version);

// The same of a DefineMorphShape (VERSION 1) or DefineMorphShape2 (2) tag's
// body, whose reflect and repeat gradients move between two matrices and
// count whatever their reach.
std::optional<std::string> whatCanvasCannotDrawOfMorphShape(std::span<const std::uint8_t> tagBody, int version);

} // namespace platform::linux_flashview
