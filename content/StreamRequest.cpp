#include "content/StreamRequest.h"

namespace content {

namespace {

// Fixed to the C locale's mapping: the desktop backend may switch the
// process locale, and keys must not depend on it.
char toUpperC(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char toLowerC(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr const char* kMoviePrefix = "DATA/WRAPPER/SWF/";

} // namespace

std::string lowercasedURLText(const platform::URL& url)
{
    std::string text = url.absoluteString();
    for (char& c : text)
        c = toLowerC(c);
    return text;
}

std::int32_t navigationPolicyForURLText(const std::string& lowercasedURL)
{
    return lowercasedURL.find("http") != std::string::npos ? 1 : 2;
}

bool isContainerRequest(const std::string& lowercasedURL) { return lowercasedURL.find(".swf") != std::string::npos; }

std::string entryKeyForURL(const platform::URL& url)
{
    std::string key = url.resourceSpecifier();
    for (char& c : key)
        c = toUpperC(c);
    std::size_t last = key.rfind(kMoviePrefix);
    if (last != std::string::npos)
        key.erase(0, last);
    return key;
}

} // namespace content
