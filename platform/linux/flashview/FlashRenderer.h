#pragma once
// How the Flash view draws: which of the player's renderers it asks for
// first, and whether the web engine composites the page with GL.
//
// With a GPU, the player's WebGL renderer under the web engine's GL
// compositing is the fastest: it brings the first frame sooner than the
// player's own order (wgpu over WebGL first) and draws the course alike but
// for antialiased edges. Where GL is a software rasterizer (Mesa's llvmpipe or
// softpipe, SwiftShader), or there is no GL at all, every GL frame is drawn
// by the CPU: the player's canvas renderer in a page that the web engine
// paints without compositing draws the same picture for a fraction of the
// CPU (measured in bench/play/run.sh). The same goes where the web engine
// itself reports no hardware acceleration. The player falls back along its own
// list when the renderer asked for is not available.
//
// Two environment variables override the choice, for a machine whose
// graphics driver draws the course badly and to compare paths:
// GG_FLASH_RENDERER names one of the player's renderers, or "default" for the
// player's own order; GG_FLASH_COMPOSITING is "on" or "off".

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_flashview {

inline constexpr const char* kFlashRendererVariable = "GG_FLASH_RENDERER";
inline constexpr const char* kFlashCompositingVariable = "GG_FLASH_COMPOSITING";

struct FlashRenderingPath {
    std::optional<std::string> renderer; // the name to ask the player for; none: the player's own order
    bool compositing = true; // the web engine composites the page with GL
    bool operator==(const FlashRenderingPath&) const = default;
};

// Whether a GL renderer string (GL_RENDERER) names a software rasterizer.
bool isSoftwareGLRenderer(std::string_view glRenderer);

// The path for a machine whose GL renderer string is glRenderer (none: no GL
// could be set up), with the two variables' values (null when not set). A
// value that names nothing leaves that half to the machine.
FlashRenderingPath chooseFlashRenderingPath(std::optional<std::string_view> glRenderer, const char* rendererVariable,
    const char* compositingVariable);

// The path once the web engine has said whether it accelerates at all (its
// settings' default hardware-acceleration policy is "never" where it found
// no GL of its own to use): an engine that does not draws as a machine
// without GL does, under the same variables, whatever GL the probe found.
FlashRenderingPath withEngineAcceleration(const FlashRenderingPath& probed, bool engineAccelerates,
    const char* rendererVariable, const char* compositingVariable);

// "renderer canvas, compositing off", for the log.
std::string describeFlashRenderingPath(const FlashRenderingPath& path);

} // namespace platform::linux_flashview
