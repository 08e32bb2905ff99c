#pragma once
// How the Flash view draws: which of the player's renderers it asks for
// first, and whether the web engine composites the page with GL.
//
// With a GPU the player draws as it does on its own: its own renderer order
// (wgpu over WebGL first) under the web engine's GL compositing. Its WebGL
// renderer would bring the first frame a little sooner, but it draws no
// filter and gets most blend modes wrong.
//
// Where GL is a software rasterizer (Mesa's llvmpipe or softpipe,
// SwiftShader), or there is no GL at all, every GL frame is drawn by the CPU,
// and the web engine paints the page without compositing, which a software GL
// would have done anyway at several times the cost. There the player's canvas
// renderer costs a fraction of its wgpu renderer's CPU (measured in
// bench/play/run.sh), but draws no filter, several blend modes as normal,
// subtract as difference, gradients without their linear-RGB interpolation
// and non-zero winding fills even-odd. So the course decides: canvas for a
// course whose movies ask for nothing of that (CanvasDrawing.h reads them),
// wgpu for any other. The same goes where the web engine itself reports no
// hardware acceleration. The player falls back along its own list when the
// renderer asked for is not available.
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

inline constexpr const char* kCanvasRenderer = "canvas";
inline constexpr const char* kFaithfulRenderer = "wgpu-webgl";

struct FlashRenderingPath {
    std::optional<std::string> renderer; // the name to ask the player for; none: the player's own order
    bool compositing = true; // the web engine composites the page with GL
    // The renderer is canvas or wgpu, as the course's movies need
    // (forCourse below); RENDERER is not read until then.
    bool rendererByCourse = false;
    bool operator==(const FlashRenderingPath&) const = default;
};

// What the course's movies ask of the renderer, once read.
struct CourseDrawingNeeds {
    bool canvasDrawsAll = false;
    std::string reason; // for the log: why this renderer ("Menu.swf uses a drop shadow")
    bool operator==(const CourseDrawingNeeds&) const = default;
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

// The path once the course's movies have been read: a renderer left to the
// course is canvas where canvas draws all they ask for, wgpu otherwise.
FlashRenderingPath forCourse(const FlashRenderingPath& path, const CourseDrawingNeeds& needs);

// "renderer canvas, compositing off", for the log.
std::string describeFlashRenderingPath(const FlashRenderingPath& path);

} // namespace platform::linux_flashview
