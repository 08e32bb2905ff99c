#include "platform/linux/flashview/FlashRenderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::linux_flashview::preferredFlashRenderer;

TEST(FlashRenderer, TheVariableNamesOneOfThePlayersRenderersOrItsOwnOrder)
{
    struct Case {
        const char* value;
        std::optional<std::string> renderer;
    };
    const Case cases[] = {
        {nullptr, "webgl"},
        {"", "webgl"},
        {"webgl", "webgl"},
        {"wgpu-webgl", "wgpu-webgl"},
        {"webgpu", "webgpu"},
        {"canvas", "canvas"},
        {"default", std::nullopt},
        // Not a renderer: the default, never handed on to the page.
        {"WebGL", "webgl"},
        {"canvas ", "webgl"},
        {"\"});alert(1);//", "webgl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferredFlashRenderer(c.value), c.renderer) << (c.value ? c.value : "(not set)");
}
