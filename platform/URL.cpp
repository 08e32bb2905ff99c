/*
 * Checks, builds and takes apart URLs held as plain text. URLWithString only validates and
 * fileURLWithPath escapes, so the stored text never changes afterwards; scheme, resourceSpecifier
 * and path parse it again on each call. All three rest on schemeLength, where 0 means no scheme.
 */
#include "platform/URL.h"

#include "platform/HexDigit.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

bool isSchemeStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool isSchemeChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Characters allowed unescaped in a URL (RFC 3986 unreserved, reserved and '%'),
// plus '#' once for the fragment, checked by the caller.
bool isURLChar(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    // strchr also matches the terminator of its list, so a NUL has to be ruled out separately.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the scheme, or 0 when the text does not start with one.
std::size_t schemeLength(const std::string& text)
{
    if (text.empty() || !isSchemeStart(text[0]))
        return 0;
    std::size_t i = 1;
    while (i < text.size() && isSchemeChar(text[i]))
        ++i;
    return i < text.size() && text[i] == ':' ? i : 0;
}

} // namespace

std::optional<URL> URL::URLWithString(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    bool seenFragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!isURLChar(c))
            return std::nullopt;
        if (c == '#') {
            if (seenFragment)
                return std::nullopt;
            seenFragment = true;
        }
        // Both digits must lie inside the text: in "a%4" the escape starts at 1, and 1 + 2 reaches
        // the size 3, so it is refused.
        if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])))
            return std::nullopt;
    }
    return URL(text);
}

URL URL::fileURLWithPath(const std::string& path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string text = "file://";
    for (unsigned char c : path) {
        // '%', '?' and '#' are left out of this list: unescaped, they would be read back by path
        // as an escape, a query or a fragment.
        if (std::isalnum(c) || std::strchr("-._~/!$&'()*+,;=:@", c)) {
            if (c != '\0') {
                text += static_cast<char>(c);
                continue;
            }
        }
        // The byte is unsigned, so both halves index 0 to 15: a blank, 32, becomes "%20".
        text += '%';
        text += hex[c >> 4];
        text += hex[c & 15];
    }
    return URL(text);
}

std::string URL::scheme() const { return m_text.substr(0, schemeLength(m_text)); }

std::string URL::resourceSpecifier() const
{
    std::size_t length = schemeLength(m_text);
    return length == 0 ? m_text : m_text.substr(length + 1);
}

bool URL::isFileURL() const
{
    // Schemes compare without regard to case, and scheme returns the letters as written, so
    // "FILE:" counts too.
    std::string s = scheme();
    return s.size() == 4 && std::tolower(static_cast<unsigned char>(s[0])) == 'f'
        && std::tolower(static_cast<unsigned char>(s[1])) == 'i'
        && std::tolower(static_cast<unsigned char>(s[2])) == 'l'
        && std::tolower(static_cast<unsigned char>(s[3])) == 'e';
}

std::optional<std::string> URL::path() const
{
    if (!isFileURL())
        return std::nullopt;
    std::string rest = resourceSpecifier();
    // Drops the host part: "//host/a" leaves "/a", and "//host" alone leaves "/".
    if (rest.rfind("//", 0) == 0) {
        std::size_t slash = rest.find('/', 2);
        rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    // The query and fragment are cut before decoding, so an escaped "%3F" stays in the file name
    // as a question mark.
    std::size_t end = rest.find_first_of("?#");
    if (end != std::string::npos)
        rest.resize(end);
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Each escape is decoded once, and its output is not scanned again: "%2541" becomes "%41",
        // not "A".
        if (rest[i] == '%' && i + 2 < rest.size() && isHex(rest[i + 1]) && isHex(rest[i + 2])) {
            decoded += static_cast<char>(hexDigitValue(rest[i + 1]) * 16 + hexDigitValue(rest[i + 2]));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    return decoded;
}

} // namespace platform
