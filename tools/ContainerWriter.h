#pragma once
// Writes a container file from a planned layout.

#include "tools/HexKey.h"
#include "tools/IndexLayout.h"

#include <string>

namespace pack {

// Encrypts every body with KEY/IV and the index with KEY/KEY into PATH.
// Returns empty text on success, else what went wrong and where.
std::string writeContainer(const std::string& path, const std::vector<SourceFile>& files, const IndexLayout& layout,
    const Key16& key, const Key16& iv);

} // namespace pack
