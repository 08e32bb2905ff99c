#pragma once
// How many samples a pixel of the player's drawing is multisampled with.
//
// The player's GL renderers (wgpu over WebGL, WebGL) antialias edges by
// multisampling, four samples for the stage quality "high", which the movie
// sets and reads. Where GL is a software rasterizer every sample is the CPU's
// work: on Mesa's llvmpipe a still menu under wgpu costs about 40 % less
// with one sample than with four, and two cost as much as four
// (docs/design/tests-and-benchmarks.md, what playing costs). So the page can
// limit the samples of the renderbuffers the player asks for, below the
// player: the movie's quality, and all it reads of it, stay what it set; edges
// are drawn without antialiasing (within the fidelity bench's bound).
//
// The limit goes with the path drawn without the web engine's compositing,
// which is the path of software GL (FlashRenderer.h). GG_FLASH_MULTISAMPLING
// overrides it: "on" leaves the player's own samples, "off" limits them to
// one, on any path; a value that names nothing leaves it to the path.

#include <optional>

namespace platform::linux_flashview {

inline constexpr const char* kFlashMultisamplingVariable = "GG_FLASH_MULTISAMPLING";

// The most samples a pixel may take (none: the player's own) on a path with
// or without compositing, under the variable's value (null when not set).
std::optional<int> multisampleLimitFor(bool compositing, const char* multisamplingVariable);

} // namespace platform::linux_flashview
