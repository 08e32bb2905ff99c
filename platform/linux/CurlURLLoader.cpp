/*
 * Reads nothing: each request returns an empty optional, whatever the URL.
 */
#include "platform/linux/CurlURLLoader.h"

namespace platform::linux_desktop {

std::optional<Bytes> CurlURLLoader::dataWithContentsOfURL(const URL&) { return std::nullopt; }

} // namespace platform::linux_desktop
