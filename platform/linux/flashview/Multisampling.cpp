#include "platform/linux/flashview/Multisampling.h"

#include <string_view>

namespace platform::linux_flashview {

std::optional<int> multisampleLimitFor(bool compositing, const char* multisamplingVariable)
{
    const std::string_view value = multisamplingVariable ? multisamplingVariable : "";
    bool limited = !compositing;
    if (value == "on")
        limited = false;
    else if (value == "off")
        limited = true;
    if (!limited)
        return std::nullopt;
    return 1;
}

} // namespace platform::linux_flashview
