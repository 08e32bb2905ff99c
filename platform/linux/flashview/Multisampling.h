#pragma once
// How many samples a pixel of the player's drawing is multisampled with.
//
// The player's GL renderers (wgpu over WebGL, WebGL) antialias edges by
// multisampling, four samples for the stage quality "high", which the movie
// sets and reads. Where GL is a software rasterizer every sample is the CPU's
// work: on Mesa's llvmpipe a still menu under wgpu costs about 40 % less
// with one sample than with four, and two cost as much as four
// (docs/design/tests-and-benchmarks.md, what playing costs). The page can
// limit the samples of the renderbuffers the player asks for, below the
// player, but it cannot tell the stage's from a bitmap's: BitmapData.draw
// then draws without antialiasing too, which a movie reads back (its pixels;
// Ruffle's draw-quality tests came out 8.9 % of pixels off against 1.7 %).
// So the player's own samples stay unless the user asks for fewer:
// GG_FLASH_MULTISAMPLING=off limits them to one, for a machine too slow for
// the faithful renderer's antialiasing; any other value leaves them.

#include <optional>

namespace platform::linux_flashview {

inline constexpr const char* kFlashMultisamplingVariable = "GG_FLASH_MULTISAMPLING";

// The most samples a pixel may take (none: the player's own) under the
// variable's value (null when not set).
std::optional<int> multisampleLimitFor(const char* multisamplingVariable);

} // namespace platform::linux_flashview
