/*
 * Turns a text of mouth codes into a vector, and a vector into either the file's bytes or the
 * movie's string. The parser makes one pass over the text, looking at the next character to choose
 * a branch, and stops at the first error with its line number. The two writers take the codes as
 * they are, so range and count must be settled before them.
 */
#include "LipSyncFile.h"

#include <cctype>
#include <string>

namespace demo {

platform::Result<std::vector<std::uint8_t>> parseLipSyncCodes(std::string_view text)
{
    std::vector<std::uint8_t> codes;
    int line = 1;
    std::size_t i = 0;
    auto fail = [&](const std::string& why) { return platform::Failure {"line " + std::to_string(line) + ": " + why}; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            // Stops before the newline, so that the branch above still counts the line.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            int value = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                value = value * 10 + (text[i] - '0');
                // Checked after each digit, so a long run of digits cannot overflow: "800" fails
                // at 80. Leading zeros do no harm.
                if (value > kHighestLipSyncCode)
                    return fail("code above " + std::to_string(kHighestLipSyncCode));
                ++i;
            }
            // A code may touch a comment, as in "12#wide", but not a letter or a sign: "12a"
            // fails.
            if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '#') {
                return fail("unexpected character after a code");
            }
            if (codes.size() == kMostLipSyncCodes)
                return fail("more than " + std::to_string(kMostLipSyncCodes) + " codes");
            codes.push_back(static_cast<std::uint8_t>(value));
        } else {
            return fail(std::string("unexpected character '") + c + "'");
        }
    }
    return codes;
}

std::vector<std::uint8_t> lipSyncFileBytes(const std::vector<std::uint8_t>& codes)
{
    static constexpr std::string_view kHeader = "GlyphGrove LIP 1"; // 16 bytes, not read by the application
    static_assert(kHeader.size() == 16);
    std::vector<std::uint8_t> out(kHeader.begin(), kHeader.end());
    // Low byte first: 300 codes give 44, then 1. A count up to kMostLipSyncCodes fits the two
    // bytes.
    out.push_back(static_cast<std::uint8_t>(codes.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(codes.size() >> 8));
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

std::string lipSyncText(const std::vector<std::uint8_t>& codes)
{
    std::string text;
    for (const std::uint8_t c : codes)
        text.push_back(static_cast<char>(c + 48));
    return text;
}

} // namespace demo
