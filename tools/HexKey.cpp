#include "tools/HexKey.h"

namespace pack {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Key16> parseHexKey(const std::string& text)
{
    if (text.size() != 32)
        return std::nullopt;
    Key16 key {};
    for (std::size_t i = 0; i < key.size(); ++i) {
        int high = hexDigit(text[2 * i]);
        int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = std::uint8_t(high * 16 + low);
    }
    return key;
}

} // namespace pack
