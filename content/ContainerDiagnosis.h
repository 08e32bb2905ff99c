#pragma once
// The launch's one line about a container that will answer no movie, or
// whose index looks wrong: which fault, and which file.

#include "content/ContainerIndex.h"

#include <optional>
#include <string>

namespace content {

// LOAD and SHAPE are what loading the index at PATH gave; EXPECTED_AT names
// where the container was looked for when there is no PATH. HEADER_DATA and
// HEADER_SZ are the loaded index. None when the container looks sound.
std::optional<std::string> diagnoseContainer(IndexLoad load, const ContainerShape& shape,
    const std::optional<std::string>& path, const std::string& expectedAt,
    const std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t headerSz);

} // namespace content
