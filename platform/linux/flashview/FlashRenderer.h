#pragma once
// Which of the player's renderers the Flash view asks for first. WebGL is
// the default: it brings the first frame sooner than the player's own order
// (wgpu over WebGL first) and draws the course alike but for antialiased
// edges. The player falls back along its own list when the one asked for is
// not available (no WebGL context: the canvas renderer).
//
// The environment variable GG_FLASH_RENDERER names another one of the
// player's renderers, or "default" for the player's own order; for a machine
// whose graphics driver draws the course badly, and to compare renderers.

#include <optional>
#include <string>

namespace platform::linux_flashview {

inline constexpr const char* kFlashRendererVariable = "GG_FLASH_RENDERER";

// The renderer for a value of the variable (none when it is not set): the
// name to ask the player for, or none for the player's own order. A value
// that names no renderer gives the default.
std::optional<std::string> preferredFlashRenderer(const char* variableValue);

} // namespace platform::linux_flashview
