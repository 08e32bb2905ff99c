#pragma once
// Content key material written as 32 hex digits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pack {

using Key16 = std::array<std::uint8_t, 16>;

// None unless TEXT is exactly 32 hex digits (either case).
std::optional<Key16> parseHexKey(const std::string& text);

} // namespace pack
