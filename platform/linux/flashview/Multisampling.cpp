/*
 * Turns the variable's text into a sample limit: exactly "off" gives 1, null or other text none.
 */
#include "platform/linux/flashview/Multisampling.h"

#include <string_view>

namespace platform::linux_flashview {

std::optional<int> multisampleLimitFor(const char* multisamplingVariable)
{
    if (multisamplingVariable && std::string_view(multisamplingVariable) == "off")
        return 1;
    return std::nullopt;
}

} // namespace platform::linux_flashview
