/*
 * Turns a GL renderer string and two override values into a FlashRenderingPath. The choice is made
 * in steps: chooseFlashRenderingPath gives a first path, withEngineAcceleration replaces it when
 * the web engine does not accelerate, and forCourse settles a renderer still left to the course.
 * The functions share no state, and rendererByCourse carries the open decision from step to step.
 */
#include "platform/linux/flashview/FlashRenderer.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::linux_flashview {

namespace {

constexpr const char* kPlayersOwnOrder = "default";
constexpr std::array<std::string_view, 4> kRenderers {"webgl", kFaithfulRenderer, "webgpu", kCanvasRenderer};
// As GL_RENDERER names them: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
// "Google SwiftShader", "Software Rasterizer" (Mesa's older swrast),
// "Microsoft Basic Render Driver" (WSL's software D3D12 under Mesa).
constexpr std::array<std::string_view, 5> kSoftwareRasterizers {"llvmpipe", "softpipe", "swiftshader",
    "software rasterizer", "basic render driver"};

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

bool isSoftwareGLRenderer(std::string_view glRenderer)
{
    // The table is in lower case, so the driver's string is lowered before the search: "Google
    // SwiftShader" then contains "swiftshader".
    const std::string lower = lowerCase(glRenderer);
    return std::any_of(kSoftwareRasterizers.begin(), kSoftwareRasterizers.end(),
        [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

FlashRenderingPath chooseFlashRenderingPath(std::optional<std::string_view> glRenderer, const char* rendererVariable,
    const char* compositingVariable)
{
    const bool software = !glRenderer || isSoftwareGLRenderer(*glRenderer);
    // Having no GL counts as software. Before the variables are read, a GPU gives {none, true,
    // false} and llvmpipe gives {none, false, true}.
    FlashRenderingPath path {std::nullopt, !software, software};
    if (rendererVariable) {
        const std::string_view value(rendererVariable);
        if (value == kPlayersOwnOrder)
            path.rendererByCourse = false;
        // The match is exact and case-sensitive: "Canvas" names nothing, so the machine's choice
        // stands.
        for (std::string_view renderer : kRenderers)
            if (value == renderer) {
                path.renderer = std::string(renderer);
                path.rendererByCourse = false;
            }
    }
    if (compositingVariable) {
        const std::string_view value(compositingVariable);
        if (value == "on" || value == "off")
            path.compositing = value == "on";
    }
    return path;
}

FlashRenderingPath withEngineAcceleration(const FlashRenderingPath& probed, bool engineAccelerates,
    const char* rendererVariable, const char* compositingVariable)
{
    if (engineAccelerates)
        return probed;
    return chooseFlashRenderingPath(std::nullopt, rendererVariable, compositingVariable);
}

FlashRenderingPath forCourse(const FlashRenderingPath& path, const CourseDrawingNeeds& needs)
{
    if (!path.rendererByCourse)
        return path;
    // The flag is cleared, so a second call returns this path unchanged.
    return {needs.canvasDrawsAll ? kCanvasRenderer : kFaithfulRenderer, path.compositing, false};
}

std::string describeFlashRenderingPath(const FlashRenderingPath& path)
{
    // The flag is tested first: a path still open has no renderer set and would otherwise read as
    // the player's own order.
    const std::string renderer = path.rendererByCourse ? "canvas or wgpu-webgl by the course"
                                                       : path.renderer.value_or("the player's own order");
    return "renderer " + renderer + ", compositing " + (path.compositing ? "on" : "off");
}

} // namespace platform::linux_flashview
