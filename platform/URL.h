#pragma once
// A URL kept as the text it was made from, as the player and the movie gave
// it: nothing is added, escaped or unescaped.

#include <optional>
#include <string>

namespace platform {

class URL {
public:
    // A URL from text, unchanged. No URL when the text does not form one: it
    // is empty, holds characters that a URL cannot hold (blanks, control
    // characters, non-ASCII bytes, quotes, angle brackets and the like), or
    // has a malformed percent escape.
    static std::optional<URL> URLWithString(const std::string& text);

    // The file URL of an absolute path ("file://" + the path, percent-escaped
    // where a URL needs it).
    static URL fileURLWithPath(const std::string& path);

    const std::string& absoluteString() const { return m_text; }

    // The scheme, without its colon; empty when the text has none.
    std::string scheme() const;

    // The text after the scheme and its colon, query and fragment included,
    // percent escapes as they stand; the whole text when there is no scheme.
    std::string resourceSpecifier() const;

    bool isFileURL() const;

    // For a file URL, the path with its percent escapes decoded.
    std::optional<std::string> path() const;

    bool operator==(const URL&) const = default;

private:
    explicit URL(std::string text) : m_text(std::move(text)) { }
    std::string m_text;
};

} // namespace platform
