#pragma once
// Lip-sync files: resources of type "LIP" in the resource folder "LipSync".
// Layout: a 16-byte header, the code count as an unsigned little-endian
// 16-bit number at offset 16, two bytes not read, then one code per byte
// from offset 20. A code c becomes the character c + 48, so 0-9 read as
// the digits and 79 as the last ASCII character.

#include "platform/Types.h"

#include <cstddef>
#include <string>

namespace bridge {

// How much of a file the reader holds; the rest is never read.
inline constexpr std::size_t kLipSyncHoldingCapacity = 65536;
// The most characters a lip-sync text holds.
inline constexpr std::size_t kLipSyncTextCapacity = 29999;

// The text of a lip-sync file's contents. Bytes missing from a short file
// read as 0; a count beyond the capacity gives a full text; a code of 80 or
// more, which has no ASCII character, reads as 0 like a missing one, so the
// text keeps one character per code.
std::string lipSyncTextFromContents(const platform::Bytes& contents);

// The text of the file at PATH; empty when it can't be opened or read.
std::string lipSyncTextAtPath(const std::string& path);

// The text of the lip-sync file NAME in the bundle's resources; empty when
// there is none, when NAME or a symbolic link would lead out of the lip-sync
// folder, or when NAME is not a regular file.
std::string lipSyncTextForName(const std::string& name);

} // namespace bridge
