#pragma once
// Whether the player's canvas renderer draws a movie as Flash Player does.
//
// Without a GPU the view would rather use Ruffle's canvas renderer, which
// costs a fraction of the CPU of the others; but it draws no filter, draws
// most blend modes wrong (layer, alpha, erase and invert as normal, subtract
// as difference, the others shape by shape rather than on a layer of the
// object), ignores linear-RGB gradient interpolation, fills every shape
// even-odd, approximates gradient strokes, cannot draw into a BitmapData,
// ignores alpha masks and has no Stage3D or Pixel Bender shaders. This reads a movie for the first sign
// that it asks for any of that, so that the faithful renderer is chosen for
// it (its shapes: CanvasShapes.h).
//
// What it relies on is Ruffle's render/canvas/src/lib.rs (and, for the
// records' layouts, swf/src/read.rs) at the repository's nightly of
// 2026-08-08. The pinned player, 0.6.0, was built on 2026-09-06 from commit
// cac5c99, past that nightly; the canvas backend had last changed in April
// 2026, so it is taken to draw alike.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::linux_flashview {

// The first thing MOVIE (a whole SWF file as it lies on disk) asks for that
// the player's canvas renderer does not draw as Flash Player does, as a
// phrase for the log ("a drop shadow", "the blend mode subtract", "a
// linear-RGB gradient", "a non-zero winding fill", "script that names
// DropShadowFilter"); none when the canvas renderer draws all of it. A movie
// that cannot be read gives a phrase saying why ("a truncated movie", "a
// compressed movie that does not inflate"): the faithful renderer is chosen
// for it too, as it is wherever a sign is unsure. FWS, CWS (zlib) and ZWS
// (LZMA) movies are read. It stops at the first finding and reads nothing
// past MOVIE.
std::optional<std::string> whatCanvasCannotDraw(std::span<const std::uint8_t> movie);

} // namespace platform::linux_flashview
