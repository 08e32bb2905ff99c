#include "platform/linux/flashview/FlashRenderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::linux_flashview::chooseFlashRenderingPath;
using platform::linux_flashview::describeFlashRenderingPath;
using platform::linux_flashview::FlashRenderingPath;
using platform::linux_flashview::isSoftwareGLRenderer;
using platform::linux_flashview::withEngineAcceleration;

namespace {

constexpr const char* kGPU = "AMD Radeon Graphics (radeonsi, renoir, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";
constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";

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
        // A GPU: the player's WebGL under the engine's compositing.
        {kGPU, nullptr, nullptr, {"webgl", true}},
        // Software GL or none: the canvas renderer in a page painted without compositing.
        {kLlvmpipe, nullptr, nullptr, {"canvas", false}},
        {"Google SwiftShader", nullptr, nullptr, {"canvas", false}},
        {std::nullopt, nullptr, nullptr, {"canvas", false}},
        // The renderer variable names one of the player's renderers, or its own order.
        {kGPU, "webgl", nullptr, {"webgl", true}},
        {kGPU, "wgpu-webgl", nullptr, {"wgpu-webgl", true}},
        {kGPU, "webgpu", nullptr, {"webgpu", true}},
        {kGPU, "canvas", nullptr, {"canvas", true}},
        {kLlvmpipe, "webgl", nullptr, {"webgl", false}},
        {kGPU, "default", nullptr, {std::nullopt, true}},
        {kLlvmpipe, "default", nullptr, {std::nullopt, false}},
        // The compositing variable.
        {kLlvmpipe, nullptr, "on", {"canvas", true}},
        {kGPU, nullptr, "off", {"webgl", false}},
        {kLlvmpipe, "webgl", "on", {"webgl", true}},
        // A value that names nothing leaves its half to the machine, and
        // never reaches the page.
        {kGPU, "WebGL", nullptr, {"webgl", true}},
        {kLlvmpipe, "canvas ", nullptr, {"canvas", false}},
        {kGPU, "\"});alert(1);//", nullptr, {"webgl", true}},
        {kGPU, "", "", {"webgl", true}},
        {kLlvmpipe, nullptr, "1", {"canvas", false}},
        {kGPU, nullptr, "OFF", {"webgl", true}},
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
        {true, nullptr, nullptr, {"webgl", true}},
        {false, nullptr, nullptr, {"canvas", false}},
        {false, "webgl", nullptr, {"webgl", false}},
        {false, nullptr, "on", {"canvas", true}},
        {false, "default", "on", {std::nullopt, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withEngineAcceleration(probedGPU, c.engineAccelerates, c.rendererVariable, c.compositingVariable),
            c.path)
            << c.engineAccelerates << " / " << (c.rendererVariable ? c.rendererVariable : "(not set)") << " / "
            << (c.compositingVariable ? c.compositingVariable : "(not set)");
}

TEST(FlashRenderer, ThePathIsDescribedForTheLog)
{
    EXPECT_EQ(describeFlashRenderingPath({"canvas", false}), "renderer canvas, compositing off");
    EXPECT_EQ(describeFlashRenderingPath({std::nullopt, true}), "renderer the player's own order, compositing on");
}
