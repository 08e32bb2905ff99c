#include "platform/linux/flashview/FlashRenderer.h"

#include <array>
#include <string_view>

namespace platform::linux_flashview {

namespace {

constexpr const char* kDefaultRenderer = "webgl";
constexpr const char* kPlayersOwnOrder = "default";
constexpr std::array<std::string_view, 4> kRenderers {"webgl", "wgpu-webgl", "webgpu", "canvas"};

} // namespace

std::optional<std::string> preferredFlashRenderer(const char* variableValue)
{
    if (!variableValue || !*variableValue)
        return kDefaultRenderer;
    const std::string_view value(variableValue);
    if (value == kPlayersOwnOrder)
        return std::nullopt;
    for (std::string_view renderer : kRenderers)
        if (value == renderer)
            return std::string(renderer);
    return kDefaultRenderer;
}

} // namespace platform::linux_flashview
