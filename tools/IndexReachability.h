#pragma once
// Whether every entry of a plain index is the one the lookup finds for its CRC.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

// The whole 12-byte entries of INDEX whose CRC bytes occur at an earlier byte
// position (straddling entries or inside offset fields), by entry number.
std::vector<std::size_t> unreachableEntries(const std::uint8_t* index, std::size_t length);

} // namespace pack
