#pragma once
// Lip-sync files for the course: a committed text of mouth codes turned into the binary
// layout the application reads (16-byte header, code count, two spare bytes, one code a byte).
#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

constexpr int kHighestLipSyncCode = 79; // code + 48 must stay ASCII
constexpr std::size_t kMostLipSyncCodes = 29999; // what the reader's text holds

// Decimal codes 0..79 separated by white space; "#" starts a comment that runs to the line's end.
// The codes, or why the text is not a list of codes.
platform::Result<std::vector<std::uint8_t>> parseLipSyncCodes(std::string_view text);

std::vector<std::uint8_t> lipSyncFileBytes(const std::vector<std::uint8_t>& codes);

// The text the application hands to the movie for these codes.
std::string lipSyncText(const std::vector<std::uint8_t>& codes);

} // namespace demo
