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

struct KeyFileContents {
    Key16 key {};
    Key16 iv {};
    std::string error; // empty on success; never quotes the file's text
};

// A key file's text: the key's 32 hex digits on one line, the IV's on the
// next. Blank lines and white space around the digits are ignored.
KeyFileContents parseKeyFile(const std::string& text);

} // namespace pack
