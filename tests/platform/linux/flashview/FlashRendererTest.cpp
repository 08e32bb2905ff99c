#include "platform/linux/flashview/FlashRenderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::linux_flashview::chooseFlashRenderingPath;
using platform::linux_flashview::CourseDrawingNeeds;
using platform::linux_flashview::describeFlashRenderingPath;
using platform::linux_flashview::FlashRenderingPath;
using platform::linux_flashview::forCourse;
using platform::linux_flashview::isSoftwareGLRenderer;
using platform::linux_flashview::withEngineAcceleration;

namespace {

constexpr const char* kGPU = "AMD Radeon Graphics (radeonsi, renoir, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";
constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
// The player's own renderer order under compositing: a GPU's path.
const FlashRenderingPath kPlayersOwn {std::nullopt, true};
// Canvas or wgpu as the course needs, without compositing: software GL's.
const FlashRenderingPath kByCourse {std::nullopt, false, true};

} // namespace

TEST(FlashRenderer, SoftwareRasterizersAreKnownByTheirRendererStrings)
{
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {kLlvmpipe, true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"Software Rasterizer", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"LLVMPIPE", true},
        {kGPU, false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false},
        {"virgl (ANGLE ...)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSoftwareGLRenderer(c.renderer), c.software) << c.renderer;
}

TEST(FlashRenderer, TheMachinesGLChoosesThePathAndEachVariableOverridesItsHalf)
{
    struct Case {
        std::optional<std::string> glRenderer; // none: no GL context could be made
        const char* rendererVariable;
        const char* compositingVariable;
        FlashRenderingPath path;
    };
    const Case cases[] = {
        // A GPU: the player's own order (wgpu first) under the engine's compositing.
        {kGPU, nullptr, nullptr, kPlayersOwn},
        // Software GL or none: no compositing, and the course decides the renderer.
        {kLlvmpipe, nullptr, nullptr, kByCourse},
        {"Google SwiftShader", nullptr, nullptr, kByCourse},
        {std::nullopt, nullptr, nullptr, kByCourse},
        // The renderer variable names one of the player's renderers, or its own order.
        {kGPU, "webgl", nullptr, {"webgl", true}},
        {kGPU, "wgpu-webgl", nullptr, {"wgpu-webgl", true}},
        {kGPU, "webgpu", nullptr, {"webgpu", true}},
        {kGPU, "canvas", nullptr, {"canvas", true}},
        {kLlvmpipe, "webgl", nullptr, {"webgl", false}},
        {kLlvmpipe, "canvas", nullptr, {"canvas", false}},
        {kGPU, "default", nullptr, kPlayersOwn},
        {kLlvmpipe, "default", nullptr, {std::nullopt, false}},
        // The compositing variable.
        {kLlvmpipe, nullptr, "on", {std::nullopt, true, true}},
        {kGPU, nullptr, "off", {std::nullopt, false}},
        {kLlvmpipe, "webgl", "on", {"webgl", true}},
        // A value that names nothing leaves its half to the machine, and
        // never reaches the page.
        {kGPU, "WebGL", nullptr, kPlayersOwn},
        {kLlvmpipe, "canvas ", nullptr, kByCourse},
        {kGPU, "\"});alert(1);//", nullptr, kPlayersOwn},
        {kGPU, "", "", kPlayersOwn},
        {kLlvmpipe, nullptr, "1", kByCourse},
        {kGPU, nullptr, "OFF", kPlayersOwn},
    };
    for (const Case& c : cases) {
        const auto glRenderer = c.glRenderer ? std::optional<std::string_view>(*c.glRenderer) : std::nullopt;
        EXPECT_EQ(chooseFlashRenderingPath(glRenderer, c.rendererVariable, c.compositingVariable), c.path)
            << c.glRenderer.value_or("(no GL)") << " / " << (c.rendererVariable ? c.rendererVariable : "(not set)")
            << " / " << (c.compositingVariable ? c.compositingVariable : "(not set)");
    }
}

// The web engine that found no GL of its own to accelerate with draws as a
// machine without GL, whatever the probe's own connection found; the
// variables still hold.
TEST(FlashRenderer, AnEngineWithoutHardwareAccelerationTakesThePathOfNoGL)
{
    struct Case {
        bool engineAccelerates;
        const char* rendererVariable;
        const char* compositingVariable;
        FlashRenderingPath path;
    };
    const FlashRenderingPath probedGPU = chooseFlashRenderingPath(kGPU, nullptr, nullptr);
    const Case cases[] = {
        {true, nullptr, nullptr, kPlayersOwn},
        {false, nullptr, nullptr, kByCourse},
        {false, "webgl", nullptr, {"webgl", false}},
        {false, nullptr, "on", {std::nullopt, true, true}},
        {false, "default", "on", kPlayersOwn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withEngineAcceleration(probedGPU, c.engineAccelerates, c.rendererVariable, c.compositingVariable),
            c.path)
            << c.engineAccelerates << " / " << (c.rendererVariable ? c.rendererVariable : "(not set)") << " / "
            << (c.compositingVariable ? c.compositingVariable : "(not set)");
}

// Canvas only where it draws everything the course asks for; a renderer
// that the machine or a variable chose stays whatever the course needs.
TEST(FlashRenderer, TheCourseDecidesOnlyTheRendererLeftToIt)
{
    const CourseDrawingNeeds plain {true, "nothing canvas lacks"};
    const CourseDrawingNeeds filters {false, "Menu.swf uses a drop shadow"};
    EXPECT_EQ(forCourse(kByCourse, plain), (FlashRenderingPath {"canvas", false}));
    EXPECT_EQ(forCourse(kByCourse, filters), (FlashRenderingPath {"wgpu-webgl", false}));
    EXPECT_EQ(forCourse({std::nullopt, true, true}, filters), (FlashRenderingPath {"wgpu-webgl", true}));
    EXPECT_EQ(forCourse(kPlayersOwn, plain), kPlayersOwn);
    const FlashRenderingPath forcedCanvas = chooseFlashRenderingPath(kLlvmpipe, "canvas", nullptr);
    EXPECT_EQ(forCourse(forcedCanvas, filters), forcedCanvas);
}

TEST(FlashRenderer, ThePathIsDescribedForTheLog)
{
    EXPECT_EQ(describeFlashRenderingPath({"canvas", false}), "renderer canvas, compositing off");
    EXPECT_EQ(describeFlashRenderingPath({std::nullopt, true}), "renderer the player's own order, compositing on");
    EXPECT_EQ(describeFlashRenderingPath(kByCourse), "renderer canvas or wgpu-webgl by the course, compositing off");
}
