/*
 * Turns hex text into 16-byte keys, singly or as the two lines of a key file. A key file is first
 * reduced to its trimmed, non-empty lines; there must be exactly two, and only then is each one
 * parsed, so a stray third line fails even when the first two are good.
 */
#include "tools/HexKey.h"

#include "platform/HexDigit.h"

#include <sstream>
#include <vector>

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
        // The first digit of a pair is the high half: "1f" gives 1 * 16 + 15 = 31.
        key[i] = std::uint8_t(high * 16 + low);
    }
    return key;
}

namespace {

std::string trimmed(const std::string& line)
{
    // getline leaves the carriage return of a CRLF line in place; listing it here lets such files
    // parse.
    const char* blanks = " \t\r\f\v";
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // For " ab " the first non-blank is at 1 and the last at 2, so the length is 2 - 1 + 1 = 2.
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

} // namespace

KeyFileContents parseKeyFile(const std::string& text)
{
    KeyFileContents contents;
    std::vector<std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string value = trimmed(line);
        if (!value.empty())
            values.push_back(std::move(value));
    }
    if (values.size() != 2) {
        contents.error = "expected two lines, the key and the IV, found " + std::to_string(values.size());
        return contents;
    }
    const char* names[] = {"the key", "the IV"};
    Key16* targets[] = {&contents.key, &contents.iv};
    for (std::size_t i = 0; i < 2; ++i) {
        std::optional<Key16> value = parseHexKey(values[i]);
        if (!value) {
            contents.error = std::string(names[i]) + " is not 32 hex digits";
            return contents;
        }
        *targets[i] = *value;
    }
    return contents;
}

} // namespace pack
