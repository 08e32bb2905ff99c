#include "tools/HexKey.h"

#include "platform/HexDigit.h"

namespace pack {

std::optional<Key16> parseHexKey(const std::string& text)
{
    if (text.size() != 32)
        return std::nullopt;
    Key16 key {};
    for (std::size_t i = 0; i < key.size(); ++i) {
        int high = platform::hexDigitValue(text[2 * i]);
        int low = platform::hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = std::uint8_t(high * 16 + low);
    }
    return key;
}

} // namespace pack
