#pragma once
// Where each movie body goes in the movie area and in which order the index
// lists them, such that the lookup reaches every entry.

#include "platform/Types.h"
#include "tools/SourceTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct PlannedEntry {
    std::size_t file = 0; // into the source files
    std::uint32_t crc = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

struct IndexLayout {
    std::uint64_t leadingGap = 0; // unused bytes before the first body
    std::vector<std::size_t> bodyOrder; // files in movie-area order
    std::vector<PlannedEntry> entries; // in index order
    platform::Bytes plainIndex;
    std::uint64_t movieAreaLength = 0;
};

struct LayoutResult {
    IndexLayout layout;
    std::string error; // empty on success; names the files at fault
};

// FILES must have distinct CRCs, at most 337 of them, and fit below 2^31
// bytes together. Tries the files' own order first, then other index orders
// and shifted bodies.
LayoutResult planIndexLayout(const std::vector<SourceFile>& files);

} // namespace pack
